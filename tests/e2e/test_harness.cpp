// The command-line harness as tools and checks outside the project use it:
// refused command lines and scripts, the clock of the trace, touches, the
// harness's own records and the end of a run.
#include "app/HarnessLimits.h"
#include "app/ScriptReader.h"
#include "tests/support/Harness.h"
#include "tests/support/Refusals.h"
#include "tests/support/Trace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

using bwtest::Harness;
using bwtest::Json;
using bwtest::lineCount;
using bwtest::RunResult;

namespace {

std::int64_t frameOf(const Json& record) { return record.at("frame").get<std::int64_t>(); }

// Where a run's standard output goes, for `--trace -`.
enum class Output { FullDevice, PipeWithoutReader, PipeReadFor100Bytes, Closed };

// Runs the game with its standard output there and its standard error into
// a file. Returns the exit status (128 + N when killed by signal N).
int runWithOutput(Harness& h, const std::vector<std::string>& args, Output output) {
    // execv takes an array of char* that ends in a null pointer, hence the casts and the final
    // push. The entries point into the strings of args, which outlive the call. The array is
    // filled before the fork, so the child has only descriptors to set up before it starts the
    // game.
    std::vector<char*> argv{const_cast<char*>(BW_BINARY)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string errPath = (h.dir() / "stderr.txt").string();
    int ends[2] = {-1, -1};
    // Two of the four outputs need a pipe. For the other two both ends stay -1, and the code below
    // has to leave them alone.
    const bool piped = output == Output::PipeWithoutReader || output == Output::PipeReadFor100Bytes;
    if (piped && pipe(ends) != 0) return -1;
    // Gone before the game starts: no reader will ever come.
    if (output == Output::PipeWithoutReader) close(ends[0]);

    // From here two processes hold copies of every open descriptor. A pipe counts as having no
    // reader, or no writer, only when both processes have closed that end, which is why the closes
    // below come in pairs.
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // The file is truncated at each start, so one Harness can serve several runs and the
        // caller reads only the lines of the latest one. A child that cannot set up its output
        // leaves with 126, and one that cannot start the game with 127, so neither is mistaken for
        // the game's own status 1.
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0) _exit(126);
        dup2(err, STDERR_FILENO);
        // Opening /dev/full succeeds, but writes to it fail with "no space left". The game
        // therefore finds out only when it first writes, not when it starts.
        if (output == Output::FullDevice) {
            const int full = open("/dev/full", O_WRONLY);
            if (full < 0) _exit(126);
            dup2(full, STDOUT_FILENO);
        } else if (output == Output::Closed) {
            // Descriptor 1 does not exist at all when the game starts, unlike the other cases,
            // where it is open and fails later.
            close(STDOUT_FILENO);
        } else {
            // Once the write end has been copied to descriptor 1 the spare is closed. The child
            // also gives up its copy of the read end: if it kept one, the pipe would still have a
            // reader after the parent goes away, and the game would block on a full pipe instead
            // of seeing an error.
            dup2(ends[1], STDOUT_FILENO);
            close(ends[1]);
            if (output == Output::PipeReadFor100Bytes) close(ends[0]);
        }
        // A pending alarm survives execv, so it counts against the game itself. If it fires,
        // SIGALRM (14) kills the game and the caller gets 128 + 14 = 142.
        alarm(120); // a hung game ends instead of the test run
        execv(BW_BINARY, argv.data());
        _exit(127);
    }
    // The parent drops its write end before it reads. With that end still open, a game that
    // stopped early would bring no end of stream, and the read below would wait for ever.
    if (piped) close(ends[1]);
    if (output == Output::PipeReadFor100Bytes) {
        // `| head -c 100`: a little is read, then the reader goes away.
        char bytes[100];
        // A pipe may hand over fewer bytes than asked for, so the parts are collected behind one
        // another until 100 have come.
        for (std::size_t got = 0; got < sizeof bytes;) {
            const ssize_t n = read(ends[0], bytes + got, sizeof bytes - got);
            if (n <= 0 && errno != EINTR) break;
            if (n > 0) got += static_cast<std::size_t>(n);
        }
        // This takes away the last reader. The game's next write raises SIGPIPE or, where that
        // signal is ignored, fails with EPIPE. A game killed by the signal would give 128 + 13 =
        // 141, not the 1 the test expects.
        close(ends[0]);
    }
    int status = 0;
    // A signal to the test process can interrupt the wait before the game has ended, so only that
    // error leads to another try.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

} // namespace

// The rows cover sizes, levels, unknown or incomplete options, scripts that are missing or are a
// folder, and output paths that cannot be made.
TEST(HarnessCommandLine, BadCommandLinesEndWithOneLineAndStatus2) {
    Harness h;
    { std::ofstream(h.scriptPath()) << "wait 0.1\n"; }
    // This script is valid, so in the rows that use it only the option after it can be the reason
    // for the refusal.
    const std::string script = h.scriptPath().string();
    const std::vector<std::vector<std::string>> cases = {
        {"--size", "0x0"},
        {"--size", "100000x100000"},
        {"--size", "1024"},
        {"--size", "wide"},
        {"--size", "-5x10"},
        {"--size", "1024x768x2"},
        {"--level", "11"},
        {"--level", "-1"},
        {"--level", "two"},
        {"--level", "3.5"},
        {"--bogus"},
        {"--headless"},
        {"--headless", "--trace", "-"},
        {"--script"},
        {"--headless", "--script", (h.dir() / "missing.txt").string()},
        {"--headless", "--script", h.dir().string()},
        {"--headless", "--script", script, "--trace", "/nonexistent-folder/trace.jsonl"},
        {"--headless", "--script", script, "--data-dir", "/proc/no-such-folder"},
        {"--headless", "--script", script, "--trace", ""},
        {"--headless", "--script", script, "extra"},
    };
    // A refusal must come before any output: nothing on standard output, where a tool may expect a
    // trace, and no trace record.
    bwtest::expectRefused(h, cases, [](const RunResult& r) {
        EXPECT_TRUE(r.stdoutText.empty()) << r.stdoutText;
        EXPECT_TRUE(r.trace.empty());
    });
}

TEST(HarnessCommandLine, HelpAndVersionEndWithStatus0) {
    Harness h;
    const RunResult help = h.runRaw({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--size", "--headless", "--script", "--trace", "--data-dir", "--assets",
                               "--level", "--stats", "--version"})
        EXPECT_NE(help.stdoutText.find(option), std::string::npos) << option;
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix. The same idiom checks the messages in the trace failure test below.
    const RunResult version = h.runRaw({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.stdoutText.rfind("bramblewick ", 0), 0u) << version.stdoutText;
    EXPECT_EQ(lineCount(version.stdoutText), 1);
}

TEST(HarnessScript, BadScriptsAreRefusedBeforeTheGameStarts) {
    const bwtest::RefusedScript cases[] = {
        {"wait 1\nfly 3\n", 2, "unknown command 'fly'"},
        {"# a comment\n\n   \nwait abc\n", 4, "not a number"},
        {"wait -1\n", 1, "from 0 to"},
        {"wait nan\n", 1, "not a number"},
        {"wait inf\n", 1, "not a number"},
        {"wait 31536000\n", 1, "from 0 to"},
        {"wait 1 2\n", 1, "expected 1 value"},
        {"wait\n", 1, "expected 1 value"},
        {"wait 0x10\n", 1, "not a number"},
        {"down 10\n", 1, "expected 2 values"},
        {"down 10 20 30\n", 1, "expected 2 values"},
        {"tap nan 5\n", 1, "not a number"},
        {"move 1e300 0\n", 1, "within"},
        {"up 5 ten\n", 1, "not a number"},
        {"tapnode\n", 1, "expected 1 value"},
        {"tapnode a b\n", 1, "expected 1 value"},
        {"snapshot\n", 1, "file name"},
        {"dump now\n", 1, "expected 0 values"},
        {"quit 1\n", 1, "expected 0 values"},
        {"Wait 1\n", 1, "unknown command"},
        {"wait 1\r\nwait x\r\n", 2, "not a number"},
        {"wait 1\n" + std::string(1 << 20, 'a') + "\n", 2, "longer than"},
        {"dump\n" + std::string(harness::kLargestScriptBytes, '\n'), 0, "larger than"},
    };
    Harness h;
    bwtest::expectRefused(h, cases);
}

TEST(HarnessScript, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
    Harness h;
    // The three bytes are the UTF-8 byte order mark. The literal can run straight on into "wait"
    // because w is no hex digit; before "dump" further down it has to be split, or the d would be
    // read as part of the escape.
    const RunResult r = h.run("\xEF\xBB\xBFwait 0.5\ndump\n");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    ASSERT_NE(r.lastState(), nullptr);
    // Half a second at 60 frames a second is 30 frames, so the wait on the marked line was really
    // carried out.
    EXPECT_EQ(frameOf(*r.lastState()), 30);
    // Only at the very start is it a mark; further on it is no command.
    const bwtest::RefusedScript cases[] = {{"wait 0.5\n\xEF\xBB\xBF"
                                            "dump\n",
                                            2, "unknown command"}};
    bwtest::expectRefused(h, cases);
}

// A node's name can be looked up only when the command runs, so this mistake passes the check
// before the start and ends the run part way, with status 3 instead of the 2 of a refused command
// line.
TEST(HarnessScript, TapnodeOnANameThatMatchesNothingEndsWithStatus3) {
    Harness h;
    const RunResult r = h.run("wait 0.1\ntapnode noSuchNode\nwait 1\ndump\n");
    EXPECT_EQ(r.status, 3);
    const auto errors = r.all("error");
    ASSERT_EQ(errors.size(), 1u);
    const std::string text = errors[0].at("text");
    EXPECT_NE(text.find(":2:"), std::string::npos) << text;
    EXPECT_NE(text.find("noSuchNode"), std::string::npos) << text;
    // The wait of 0.1 s gives 6 frames. The failure is recorded there, with no further frame run
    // for the tap.
    EXPECT_EQ(frameOf(errors[0]), 6);
    EXPECT_TRUE(r.all("state").empty()) << "the script ends at the failed line";
    EXPECT_NE(r.stderrText.find("noSuchNode"), std::string::npos);
}

// The bytes 0xFF and 0xFE cannot occur in UTF-8, which JSON text requires, so they cannot be
// copied into the record as they are. The test leaves open what replaces them and asks only that
// the record can be read and the plain part of the name is still there.
TEST(HarnessScript, BytesThatAreNotTextDoNotBreakTheTrace) {
    Harness h;
    const RunResult r = h.run("tapnode \xff\xfe\x01name\n");
    EXPECT_EQ(r.status, 3);
    const auto errors = r.all("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].at("text").get<std::string>().find("name"), std::string::npos);
}

TEST(HarnessClock, TimeAndFramesCountWaitsTapsAndTheBackground) {
    Harness h;
    const RunResult r = h.run("dump\n"
                              "wait 0.5\n"
                              "dump\n"
                              "background\n"
                              "wait 2\n"
                              "dump\n"
                              "foreground\n"
                              "wait 1\n"
                              "dump\n"
                              "tap 10 10\n"
                              "dump\n"
                              "wait 0.025\n" // 1.5 frames round to 2
                              "dump\n"
                              "wait 0.001\n" // rounds to no frame at all
                              "dump\n");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto states = r.all("state");
    ASSERT_EQ(states.size(), 7u);
    // Each pair is frame and time at one dump. In the background the time goes on and the frames
    // stand still: 2 s later it is still frame 30, but t is 2.5. A tap takes two frames, one for
    // down and one for up, so 90 becomes 92. Time in the foreground moves by whole frames: the
    // wait of 0.025 s adds 2/60 s, not 0.025.
    const std::pair<std::int64_t, double> expected[] = {{0, 0.0},
                                                        {30, 0.5},
                                                        {30, 2.5},
                                                        {90, 3.5},
                                                        {92, 3.5 + 2 / 60.0},
                                                        {94, 3.5 + 4 / 60.0},
                                                        {94, 3.5 + 4 / 60.0}};
    for (std::size_t i = 0; i < states.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frameOf(states[i]), expected[i].first);
        EXPECT_NEAR(states[i].at("t").get<double>(), expected[i].second, 1e-9);
    }

    // Every record carries the clock, and the clock never runs backwards.
    double lastT = 0;
    std::int64_t lastFrame = 0;
    for (const Json& rec : r.trace) {
        ASSERT_TRUE(rec.contains("t") && rec.contains("frame") && rec.contains("ev")) << rec.dump();
        // Equal values are allowed, since several records can belong to one frame.
        EXPECT_GE(rec["t"].get<double>(), lastT);
        EXPECT_GE(frameOf(rec), lastFrame);
        lastT = rec["t"];
        lastFrame = frameOf(rec);
    }
    // The launch happens at 0.
    ASSERT_NE(r.screen(0), nullptr);
    // The first screen record has to carry exactly 0, so nothing may advance the clock before the
    // first screen is up.
    EXPECT_EQ(r.screen(0)->at("t"), 0.0);
    EXPECT_EQ(frameOf(*r.screen(0)), 0);
}

TEST(HarnessTouch, TouchRecordsSayWhetherAListenerClaimedThem) {
    Harness h;
    const RunResult r = h.run("down 100 200\n"
                              "wait 0.1\n"
                              "move 110 210.5\n"
                              "up 120 220\n"
                              "wait 0.1\n"
                              "down 5 5\n"
                              "down 6 6\n" // dropped: a touch is already down
                              "up 5 5\n"
                              "background\n"
                              "tap 50 50\n" // dropped in the background
                              "foreground\n"
                              "wait 0.1\n");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto touches = r.all("touch");
    struct Expected {
        std::string phase;
        float x, y;
        std::int64_t frame;
        bool claimed;
        std::string ignored;
    };
    // A touch waits for the next frame. The first down is sent at frame 0 and delivered in frame
    // 1; the wait ends at frame 6, so move and up arrive together in frame 7. The next wait ends
    // at 12, where the background tap is recorded at once, ahead of the touch at 5,5 that was sent
    // earlier but delivered in frame 13.
    const Expected expected[] = {
        {"down", 100, 200, 1, true, ""},
        {"move", 110, 210.5f, 7, true, ""},
        {"up", 120, 220, 7, true, ""},
        {"down", 50, 50, 12, false, "background"},
        {"up", 50, 50, 12, false, "background"},
        {"down", 5, 5, 13, true, ""},
        {"up", 5, 5, 13, true, ""},
    };
    // This must stop the test on a mismatch, because the loop below uses the same index for both
    // lists.
    ASSERT_EQ(touches.size(), std::size(expected));
    // The background touches are recorded when they are dropped, the two
    // queued ones when the frame after the foreground delivers them.
    std::vector<Json> inOrder = touches;
    for (std::size_t i = 0; i < inOrder.size(); ++i) {
        SCOPED_TRACE(i);
        const Json& t = inOrder[i];
        const Expected& e = expected[i];
        EXPECT_EQ(t.at("phase"), e.phase);
        // Exact comparison works here because the coordinates, 210.5 included, have exact values
        // as float and as double.
        EXPECT_EQ(t.at("x").get<double>(), e.x);
        EXPECT_EQ(t.at("y").get<double>(), e.y);
        EXPECT_EQ(frameOf(t), e.frame);
        EXPECT_EQ(t.at("claimed"), e.claimed);
        if (e.ignored.empty())
            EXPECT_FALSE(t.contains("ignored"));
        else
            EXPECT_EQ(t.value("ignored", ""), e.ignored);
    }
    const auto errors = r.all("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].at("text").get<std::string>().find(":7:"), std::string::npos);
}

TEST(HarnessRecords, DumpAndNodesHaveTheirFields) {
    Harness h;
    const RunResult r = h.run("dump\nnodes\n");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const Json* state = r.lastState();
    ASSERT_NE(state, nullptr);
    for (const char* key :
         {"screen", "MUSIC", "HINTS", "score", "LEVEL", "paused", "fading", "touchEnabled", "members"})
        EXPECT_TRUE(state->contains(key)) << key;
    // The dump comes before any wait, so it shows the state right after the launch.
    EXPECT_EQ(state->at("screen"), "LoadingScreen");
    EXPECT_EQ(state->at("paused"), false);
    EXPECT_EQ(state->at("fading"), false);
    EXPECT_TRUE(state->at("members").is_object());

    const auto nodes = r.all("nodes");
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].at("screen"), "LoadingScreen");
    ASSERT_FALSE(nodes[0].at("nodes").empty());
    for (const Json& n : nodes[0]["nodes"]) {
        SCOPED_TRACE(n.dump());
        for (const char* key : {"name", "type", "x", "y", "anchorX", "anchorY", "scaleX", "scaleY",
                                "rotation", "skewX", "skewY", "opacity", "visible", "z", "box", "color"})
            EXPECT_TRUE(n.contains(key)) << key;
        EXPECT_EQ(n.at("box").size(), 4u);
        EXPECT_EQ(n.at("color").size(), 3u);
        // The equality works both ways: a progress node must have a percent, and a node of another
        // type must not. The next line holds labels and text to the same rule.
        EXPECT_EQ(n.contains("percent"), n.at("type") == "progress");
        EXPECT_EQ(n.contains("text"), n.at("type") == "label");
    }
}

TEST(HarnessRecords, SnapshotWritesAPngOfTheViewSize) {
    Harness h;
    // The space in the name is deliberate: snapshot takes it as part of the file name, whereas
    // tapnode refuses a second word.
    const auto png = h.dir() / "shot one.png";
    const RunResult r = h.run("wait 0.1\nsnapshot " + png.string() + "\nsnapshot /nonexistent-folder/x.png\n",
                              {"--size", "320x200"});
    // The snapshot that cannot be written fails the run (status 1).
    ASSERT_EQ(r.status, 1) << r.stderrText;
    std::ifstream in(png, std::ios::binary);
    ASSERT_TRUE(in) << "no snapshot at " << png;
    // These 24 bytes are the start of a PNG: 8 bytes of signature, 4 of chunk length, 4 of chunk
    // type, then width at 16 and height at 20. The letters "PNG" are bytes 1 to 3 of the
    // signature.
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header) + 1, 3), "PNG");
    // PNG stores numbers with the highest byte first. A width of 320 is 00 00 01 40, which gives
    // 256 + 64.
    auto be32 = [&](int at) {
        return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    EXPECT_EQ(be32(16), 320);
    EXPECT_EQ(be32(20), 200);
    // It is an error record, not the end.
    const auto errors = r.all("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].at("text").get<std::string>().find(":3:"), std::string::npos);
}

TEST(HarnessRun, TraceToStandardOutputStatsAndTheEnd) {
    Harness h;
    { std::ofstream(h.scriptPath()) << "wait 0.5\ndown 10 10\nquit\nwait 5\ndump\n"; }
    const RunResult r = h.runRaw({"--headless", "--assets", BW_ASSETS, "--script", h.scriptPath().string(),
                                  "--trace", "-", "--stats"});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const std::vector<Json> trace = bwtest::parseTrace(r.stdoutText);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front().at("ev"), "log");
    EXPECT_EQ(trace.front().at("tag"), "main");

    // quit ends the script: no dump, and the touch still down is dropped
    // (never delivered); the settings are flushed last.
    int states = 0, touches = 0;
    // A comparison adds 1 when it holds and 0 otherwise, so these lines count the records of each
    // kind.
    for (const Json& rec : trace) {
        states += rec.at("ev") == "state";
        touches += rec.at("ev") == "touch";
    }
    EXPECT_EQ(states, 0);
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(trace.back().at("ev"), "store");
    EXPECT_EQ(trace.back().at("op"), "flush");
    // Still frame 30 at the last record: quit runs no more frames, and the "wait 5" after it would
    // have added 300.
    EXPECT_EQ(frameOf(trace.back()), 30);

    // The last line of standard error is the --stats summary.
    std::string err = r.stderrText;
    ASSERT_FALSE(err.empty());
    // The final newline has to go first, or the search for the last newline would find that one
    // and leave an empty string to parse. If no other newline is left, npos + 1 wraps to 0 and the
    // whole text is taken.
    err.pop_back();
    const Json stats = Json::parse(err.substr(err.rfind('\n') + 1), nullptr, false);
    ASSERT_TRUE(stats.is_object()) << err;
    EXPECT_EQ(stats.at("frames"), 30);
    const double mean = stats.at("mean_ms"), p99 = stats.at("p99_ms"), max = stats.at("max_ms");
    EXPECT_GT(mean, 0);
    // Mean and p99 are each compared with the maximum but not with one another, as a few very slow
    // frames can lift the mean above p99.
    EXPECT_LE(mean, max);
    EXPECT_LE(p99, max);
}

// The same failure is brought about in seven ways, in script, autoplay and monkey runs. Each must
// end with status 1 and tell of it once, and where there are figures they must show that the run
// stopped early.
TEST(HarnessRun, ATraceThatCannotBeWrittenEndsTheRunWithStatus1AndOneLine) {
    Harness h;
    const std::string script = h.scriptPath().string();
    std::string lines = "wait 0.1\n";
    // The wait of 600 s after these lines would be 36000 frames, so a run that missed the failure
    // shows clearly in the frame count.
    for (int i = 0; i < 200; ++i)
        lines += "nodes\n"; // far more than a pipe holds
    { std::ofstream(script) << lines + "wait 600\n"; }

    struct Case {
        const char* name;
        std::vector<std::string> args;
        // Left empty, the run goes through runRaw and the trace goes to the path in args; when
        // set, it goes through runWithOutput.
        std::optional<Output> output; // of `--trace -`
        // It is 0 where the very first write fails, before any frame. The reader of 100 bytes may
        // last through the opening wait of 0.1 s, hence 6 there.
        int mostFrames;               // as --stats counts them; -1: no figures
        bool aloneOnStandardError;    // no log line of the game besides
    };
    const std::string full = "/dev/full";
    const Case cases[] = {
        {"script", {"--script", script, "--trace", full, "--stats"}, {}, 0, false},
        {"autoplay", {"--autoplay", "--trace", full, "--stats"}, {}, 0, false},
        // The monkey stops at once (a million touches would outlast the
        // harness's watchdog); its own line is left unsaid.
        {"monkey", {"--monkey", "1000000", "--trace", full}, {}, -1, true},
        {"full standard output",
         {"--script", script, "--trace", "-", "--stats"},
         Output::FullDevice,
         0,
         false},
        {"pipe without reader",
         {"--script", script, "--trace", "-", "--stats"},
         Output::PipeWithoutReader,
         0,
         false},
        // The reader may go during the first six frames or in the nodes
        // records after them: the long wait is never run.
        {"pipe read for 100 bytes",
         {"--script", script, "--trace", "-", "--stats"},
         Output::PipeReadFor100Bytes,
         6,
         false},
        // Known before the game starts.
        {"closed standard output", {"--script", script, "--trace", "-", "--stats"}, Output::Closed, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--headless", "--assets", BW_ASSETS};
        args.insert(args.end(), c.args.begin(), c.args.end());
        int status = -1;
        std::string err;
        if (c.output) {
            status = runWithOutput(h, args, *c.output);
            // This is the file runWithOutput sends standard error to, so the two paths have to
            // stay the same.
            err = bwtest::readFile(h.dir() / "stderr.txt");
        } else {
            const RunResult r = h.runRaw(args);
            status = r.status;
            err = r.stderrText;
        }
        EXPECT_EQ(status, 1) << err;
        // Only the start of the message is fixed. The reason after the colon depends on the case,
        // a full device or a broken pipe for instance.
        const std::string told =
            "bramblewick: cannot write the trace to " + (c.output ? "standard output" : full) + ": ";
        int tellings = 0;
        std::istringstream in(err);
        std::string line, last;
        while (std::getline(in, line)) {
            if (line.find("cannot write the trace") != std::string::npos) {
                ++tellings;
                EXPECT_EQ(line.rfind(told, 0), 0u) << line;
            }
            // After the loop this holds the final line, which is the --stats summary in the cases
            // that have figures.
            last = line;
        }
        EXPECT_EQ(tellings, 1) << err;
        if (c.aloneOnStandardError) {
            EXPECT_EQ(lineCount(err), 1) << err;
        }
        // Without figures the last line is the error message itself, which is not JSON, so the
        // checks below must be skipped.
        if (c.mostFrames < 0) continue;
        const Json stats = Json::parse(last, nullptr, false);
        ASSERT_TRUE(stats.is_object()) << err;
        EXPECT_LE(stats.at("frames").get<int>(), c.mostFrames);
    }
}

TEST(HarnessWindow, AScriptAlsoDrivesTheWindow) {
    // SDL's dummy drivers give a window and a sound device without a display.
    Harness h;
    // The dummy drivers must be chosen before the game starts, since it reads them from its
    // environment.
    h.setEnv("SDL_VIDEODRIVER", "dummy");
    h.setEnv("SDL_AUDIODRIVER", "dummy");
    { std::ofstream(h.scriptPath()) << "wait 0.2\ntap 10 10\ndump\nquit\n"; }
    const RunResult r = h.runRaw({"--assets", BW_ASSETS, "--script", h.scriptPath().string(), "--trace",
                                  h.tracePath().string(), "--data-dir", (h.dir() / "data").string()});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const Json* state = r.lastState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->at("screen"), "LoadingScreen");
    // The wait of 0.2 s is 12 frames and the tap adds 2, the same count as in a headless run.
    EXPECT_EQ(frameOf(*state), 14);
    EXPECT_EQ(r.all("touch").size(), 2u);
}

TEST(HarnessWindow, WithoutADisplayTheWindowSaysSoInOneLine) {
    Harness h;
    // SDL_VIDEODRIVER is cleared as well, because a driver named there, such as the dummy one,
    // would give a window even without a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        h.unsetEnv(name);
    const RunResult r = h.runRaw({"--assets", BW_ASSETS});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lineCount(r.stderrText), 1) << r.stderrText;
    // The single line has to name the option that works without a display.
    EXPECT_NE(r.stderrText.find("--headless"), std::string::npos) << r.stderrText;
}
