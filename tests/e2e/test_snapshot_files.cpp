// The `snapshot` line of a script, which a file sent by a player may hold:
// it writes a PNG into a regular file that is not one of the run's own,
// never waits on a FIFO, fails the run with one line when the picture
// cannot be written, and in a recording only with --allow-snapshots.
#include "tests/support/Harness.h"
#include "tests/support/Refusals.h"
#include "tests/support/Trace.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

using bwtest::Harness;
using bwtest::RunResult;

namespace {

bool isPng(const std::filesystem::path& path) {
    const std::string bytes = bwtest::readFile(path);
    return bytes.size() > 8 && bytes.compare(1, 3, "PNG") == 0;
}

// The lines of standard error that hold what.
int linesHolding(const std::string& text, const std::string& what) {
    int n = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        n += line.find(what) != std::string::npos;
    return n;
}

} // namespace

TEST(SnapshotFiles, ASnapshotWritesNoFileOfTheRunNorAnythingButARegularFile) {
    Harness h;
    const auto dir = h.dir();
    const auto data = dir / "data";
    std::filesystem::create_directories(data / "folder");
    std::ofstream(data / "settings.json") << R"({"get_Hints": 3})";
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    std::filesystem::create_symlink(h.tracePath(), dir / "link-to-trace");
    const auto recording = dir / "recording.txt";
    const std::vector<std::string> extra = {"--record", recording.string(), "--data-dir", data.string()};

    struct Case {
        std::string target;
        std::string says;
    };
    const Case cases[] = {
        {h.tracePath().string(), "the run's own"},
        {(dir / "link-to-trace").string(), "the run's own"},
        {h.scriptPath().string(), "the run's own"},
        {recording.string(), "the run's own"},
        {(dir / "stdout.txt").string(), "the run's own"}, // the harness's standard output
        {(dir / "stderr.txt").string(), "the run's own"},
        {"/dev/stdout", "the run's own"},
        {(data / "settings.json").string(), "the run's own"},
        {(dir / "fifo").string(), "not a regular file"},
        {(data / "folder").string(), "not a regular file"},
        {"/dev/full", "not a regular file"},
        {"/dev/null", "not a regular file"},
        {(dir / "no" / "such" / "folder.png").string(), "snapshot: cannot write '"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string script = "wait 0.1\nsnapshot " + c.target + "\nsnapshot " +
                                   (dir / "ok.png").string() + "\ntap 5 5\nwait 0.1\n";
        std::filesystem::remove(dir / "ok.png");
        const RunResult r = h.run(script, extra);
        EXPECT_EQ(r.status, 1) << r.stderrText;
        EXPECT_EQ(linesHolding(r.stderrText, "script.txt:2: snapshot: "), 1) << r.stderrText;
        EXPECT_EQ(linesHolding(r.stderrText, c.says), 1) << r.stderrText;
        const auto errors = r.all("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].at("text").get<std::string>().find(":2: snapshot"), std::string::npos);
        // The run goes on: the next snapshot is written, the tap played,
        // and every file of the run is whole.
        EXPECT_TRUE(isPng(dir / "ok.png"));
        EXPECT_NE(r.find("touch", "phase", "up"), nullptr);
        EXPECT_EQ(bwtest::readFile(h.scriptPath()), script);
        EXPECT_EQ(bwtest::readFile(data / "settings.json"), R"({"get_Hints": 3})");
        EXPECT_NE(bwtest::readFile(recording).find("\nup 5 5\n"), std::string::npos);
        EXPECT_EQ(bwtest::readFile(dir / "stdout.txt"), "");
    }
}

// A picture that cannot be written whole (here past a file-size limit)
// fails the run; what comes after it still plays.
TEST(SnapshotFiles, ASnapshotThatCannotBeWrittenEndsTheRunWithStatus1) {
    Harness h;
    h.setFileSizeLimit(16 << 10);
    const auto png = h.dir() / "big.png";
    const RunResult r = h.run("wait 0.1\nsnapshot " + png.string() + "\ndump\n");
    EXPECT_EQ(r.status, 1) << r.stderrText;
    EXPECT_EQ(linesHolding(r.stderrText, "bramblewick: " + h.scriptPath().string() + ":2: snapshot: "), 1)
        << r.stderrText;
    EXPECT_NE(r.lastState(), nullptr);
}

// A recording holds touches, not pictures: a file that begins with a
// recording's launch lines writes none unless the command line asks.
TEST(SnapshotFiles, ARecordingWritesPicturesOnlyWhenTheCommandLineAllowsIt) {
    Harness h;
    const auto png = h.dir() / "shot.png";
    const std::string recording = "# Bramblewick: a recording of a game\nview 320 200\nlevel 0\nsettings\n"
                                  "wait 0.1\nsnapshot " +
                                  png.string() + "\n";
    const bwtest::RefusedScript refused[] = {{recording, 6, "--allow-snapshots"}};
    bwtest::expectRefused(h, refused);
    EXPECT_FALSE(std::filesystem::exists(png));

    const RunResult allowed = h.run(recording, {"--allow-snapshots"});
    EXPECT_EQ(allowed.status, 0) << allowed.stderrText;
    EXPECT_TRUE(isPng(png));
    // A script without launch lines writes its pictures as it always has.
    std::filesystem::remove(png);
    const RunResult plain = h.run("wait 0.1\nsnapshot " + png.string() + "\n");
    EXPECT_EQ(plain.status, 0) << plain.stderrText;
    EXPECT_TRUE(isPng(png));
    // The option is a script's only.
    const bwtest::RefusedCommandLine alone[] = {
        {{"--headless", "--autoplay", "--allow-snapshots"}, "--allow-snapshots needs --script"}};
    bwtest::expectRefused(h, alone);
}
