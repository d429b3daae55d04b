/*
 * Starts the game binary as a child process and turns what it leaves behind into a RunResult.
 * Harness::run writes the script and builds the arguments; runRaw removes the old trace, lets
 * runChild fork, redirect and wait, then reads the output files and the trace back. The finders go
 * through the parsed records from the front and return pointers into them, so the records must
 * outlive what was found. Runs of one Harness share its folder and file names: each overwrites the
 * files of the one before, and two must not overlap.
 */
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bwtest {

namespace {

// A run that takes longer than this has hung; the child is killed.
constexpr unsigned kWatchdogSeconds = 120;

} // namespace

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<Json> parseTrace(const std::string& text) {
    std::vector<Json> records;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // With exceptions off, a parse error gives a discarded value instead of a throw, so a bad
        // line (an empty one, or a last one cut short by a kill) is reported and the other records
        // are still read.
        Json record = Json::parse(line, nullptr, false);
        if (record.is_discarded() || !record.is_object()) {
            ADD_FAILURE() << "trace line " << number << " is not a JSON object: " << line.substr(0, 200);
            continue;
        }
        records.push_back(std::move(record));
    }
    return records;
}

namespace {

// Gives the child's exit status, 128 + N for signal N, or -1 when the fork or the wait fails;
// *peakKilobytes is written only once the child has been waited for. An env entry without a value
// takes the variable out of the child's environment.
int runChild(const std::string& binary, const std::vector<std::string>& args,
             const std::vector<std::pair<std::string, std::optional<std::string>>>& env,
             const std::filesystem::path& out, const std::filesystem::path& err,
             std::optional<long> fileSizeLimit, long* peakKilobytes) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // The child's environment is made here: after fork only exec is safe.
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string var = *e;
        bool replaced = false;
        // The "=" keeps a name from matching a longer one that begins with it: an entry for A
        // leaves AB=1 alone.
        for (const auto& [name, value] : env)
            replaced |= var.rfind(name + "=", 0) == 0;
        if (!replaced) vars.push_back(var);
    }
    for (const auto& [name, value] : env)
        if (value) vars.push_back(name + "=" + *value);
    // These pointers lead into the strings of vars, so vars must be complete by now: another
    // push_back could move them.
    std::vector<char*> envp;
    for (std::string& v : vars)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // From here to exec the child leaves only by _exit, which runs no exit handlers and does
        // not flush stdio buffers copied from the test. Its own failures show as statuses: 126 for
        // an output file, 125 for the limit, 127 for the exec.
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (outFd < 0 || errFd < 0) _exit(126);
        dup2(outFd, STDOUT_FILENO);
        dup2(errFd, STDERR_FILENO);
        // The limit outlives exec and counts for the redirected stdout and stderr files too. A
        // write past it raises SIGXFSZ, or fails with EFBIG where that signal is ignored.
        if (fileSizeLimit) {
            const rlim_t bytes = static_cast<rlim_t>(*fileSizeLimit);
            const struct rlimit limit = {bytes, bytes};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
        }
        // The alarm survives exec: a hung game ends instead of the test run.
        alarm(kWatchdogSeconds);
        execve(binary.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    // wait4 reports the memory peak of this child, where getrusage would give the largest of all
    // children so far. A signal that interrupts the wait must not end it, or the child would be
    // left unreaped.
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) return -1;
    }
    *peakKilobytes = usage.ru_maxrss;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // The shell's convention: a run ended by the watchdog's SIGALRM, signal 14 on Linux, gives
    // 142.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

std::vector<Json> RunResult::all(std::string_view ev) const {
    std::vector<Json> out;
    for (const Json& r : trace)
        if (r.value("ev", "") == ev) out.push_back(r);
    return out;
}

// contains() has to come before the []: on a const Json, [] with a missing key is undefined.
const Json* RunResult::find(std::string_view ev, std::string_view field, const Json& value) const {
    for (const Json& r : trace)
        if (r.value("ev", "") == ev && r.contains(field) && r[std::string(field)] == value) return &r;
    return nullptr;
}

// n counts down only on `screen` records, because && stops before it on others: with n = 1 the
// first one is passed over and the second returned.
const Json* RunResult::screen(std::size_t n) const {
    for (const Json& r : trace)
        if (r.value("ev", "") == "screen" && n-- == 0) return &r;
    return nullptr;
}

const Json* RunResult::lastState() const {
    const Json* last = nullptr;
    for (const Json& r : trace)
        if (r.value("ev", "") == "state") last = &r;
    return last;
}

std::vector<std::string> RunResult::logTexts(std::string_view tag) const {
    std::vector<std::string> out;
    for (const Json& r : trace)
        if (r.value("ev", "") == "log" && r.value("tag", "") == tag) out.push_back(r.value("text", ""));
    return out;
}

const Json* nodeNamed(const Json& nodesRecord, std::string_view name) {
    const Json* found = nullptr;
    if (!nodesRecord.contains("nodes")) return nullptr;
    for (const Json& n : nodesRecord["nodes"])
        if (n.value("name", "") == name) found = &n;
    return found;
}

Harness::Harness() {
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the six X's in place, so it needs a writable string that ends in them. An
    // empty TMPDIR counts as unset.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/bw-e2e-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    dir_ = pattern;
}

Harness::~Harness() {
    // BW_KEEP_TEST_FILES keeps the scripts and traces for a look afterwards.
    if (!std::getenv("BW_KEEP_TEST_FILES")) {
        // The overload with an error code does not throw on a file it cannot remove, which in a
        // destructor would end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
}

// The inner block closes the script file, and so flushes it, before the game starts and reads it.
RunResult Harness::run(const std::string& script, const std::vector<std::string>& extraArgs) {
    {
        std::ofstream out(scriptPath(), std::ios::binary);
        out << script;
    }
    std::vector<std::string> args = {
        "--headless", "--assets",           BW_ASSETS, "--trace", tracePath().string(),
        "--script",   scriptPath().string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return runRaw(args);
}

RunResult Harness::runRaw(const std::vector<std::string>& args) {
    // Without this, a run that ends before it writes a trace would be given the records of the run
    // before.
    std::error_code ignored;
    std::filesystem::remove(tracePath(), ignored);
    RunResult result;
    result.status = runChild(binary_, args, env_, dir_ / "stdout.txt", dir_ / "stderr.txt", fileSizeLimit_,
                             &result.peakKilobytes);
    result.stdoutText = readFile(dir_ / "stdout.txt");
    result.stderrText = readFile(dir_ / "stderr.txt");
    if (std::filesystem::exists(tracePath())) result.trace = parseTrace(readFile(tracePath()));
    return result;
}

} // namespace bwtest
