// Runs the real game binary headless on a script and reads back what it did:
// the exit status, standard error and the trace. Each Harness works in a
// temporary folder of its own, so tests can run in parallel.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bwtest {

using Json = nlohmann::json;

struct RunResult {
    int status = -1; // exit status; 128 + N when killed by signal N
    std::string stdoutText;
    std::string stderrText;
    std::vector<Json> trace;
    long peakKilobytes = 0; // the most memory the run held at once (resident)

    // Every record of one kind, in order.
    std::vector<Json> all(std::string_view ev) const;
    // The first record of a kind with field == value; nullptr when none.
    const Json* find(std::string_view ev, std::string_view field, const Json& value) const;
    // The n-th (from 0) `screen` record; nullptr when there are fewer.
    const Json* screen(std::size_t n) const;
    // The last `state` record; nullptr when none.
    const Json* lastState() const;
    // Log lines under a tag, as texts.
    std::vector<std::string> logTexts(std::string_view tag) const;
};

// The whole of a file, as bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// JSON Lines into records; a line that is not a JSON object fails the test.
std::vector<Json> parseTrace(const std::string& text);

// The node called name in a `nodes` record (the last one, like tapnode);
// nullptr when none.
const Json* nodeNamed(const Json& nodesRecord, std::string_view name);

class Harness {
public:
    Harness();
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Runs the game with --headless, --assets, --trace and --script (the
    // script text in a file called "script.txt" in the work folder), then
    // the extra arguments.
    RunResult run(const std::string& script, const std::vector<std::string>& extraArgs = {});
    // Runs the game with exactly these arguments; the trace is read when
    // the arguments write one to tracePath().
    RunResult runRaw(const std::vector<std::string>& args);
    // Environment variables for the runs that follow, e.g. SDL's drivers.
    void setEnv(std::string name, std::string value) { env_.push_back({std::move(name), std::move(value)}); }
    void unsetEnv(std::string name) { env_.push_back({std::move(name), std::nullopt}); }
    // The most bytes the runs that follow may write to any one file, as
    // `ulimit -f` sets it (RLIMIT_FSIZE); nothing: no limit of ours.
    void setFileSizeLimit(std::optional<long> bytes) { fileSizeLimit_ = bytes; }
    // Another build of the game for the runs that follow (default: the one
    // built beside the tests).
    void setBinary(std::string binary) { binary_ = std::move(binary); }

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path scriptPath() const { return dir_ / "script.txt"; }
    std::filesystem::path tracePath() const { return dir_ / "trace.jsonl"; }

private:
    std::filesystem::path dir_;
    std::string binary_ = BW_BINARY;
    std::vector<std::pair<std::string, std::optional<std::string>>> env_;
    std::optional<long> fileSizeLimit_;
};

// The script's clock as the trace shows it.
inline double seconds(std::int64_t frames) { return static_cast<double>(frames) / 60.0; }

} // namespace bwtest
