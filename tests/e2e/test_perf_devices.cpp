// The null drawing device and the sprite bench from the command line:
// --draw null plays the very same game as the software device, with no
// pixels to snapshot; --bench sprites N [FILE] prints its one line of
// figures; and the command line refuses what makes no sense.
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

using bwtest::Harness;
using bwtest::Json;
using bwtest::RunResult;

namespace {

// From launch through the loading screen to home, the level select and the
// play screen of case 1, a few taps on it and the pause popup.
const char* const kRoad = "wait 12\n"
                          "tapnode playButton\n"
                          "wait 1.5\n"
                          "tapnode levelButtons[1]\n"
                          "wait 1.5\n"
                          "tapnode objects[1]\n"
                          "tap 300 300\n"
                          "tap 700 400\n"
                          "tapnode hintButton\n"
                          "wait 2\n"
                          "tapnode pauseButton\n"
                          "wait 0.5\n"
                          "dump\n"
                          "nodes\n";

// Every record as text, to set two runs side by side whole.
std::vector<std::string> dumped(const RunResult& r) {
    std::vector<std::string> out;
    for (const Json& record : r.trace)
        out.push_back(record.dump());
    return out;
}

} // namespace

TEST(NullDevice, PlaysTheSameGameAsTheSoftwareDevice) {
    Harness soft, null;
    const RunResult a = soft.run(kRoad);
    const RunResult b = null.run(kRoad, {"--draw", "null"});
    ASSERT_EQ(a.status, 0) << a.stderrText;
    ASSERT_EQ(b.status, 0) << b.stderrText;
    ASSERT_NE(a.lastState(), nullptr);
    EXPECT_EQ(a.lastState()->at("screen"), "LevelsPlay");
    EXPECT_EQ(a.lastState()->at("paused"), true);
    EXPECT_EQ(dumped(a), dumped(b));
}

TEST(NullDevice, HasNoPixelsToSnapshotAndSaysSoOnce) {
    Harness h;
    const std::string first = (h.dir() / "a.png").string(), second = (h.dir() / "b.png").string();
    const RunResult r = h.run("wait 0.1\nsnapshot " + first + "\nsnapshot " + second + "\nwait 0.1\ndump\n",
                              {"--draw", "null"});
    // Snapshots that cannot be written fail the run, which plays on.
    EXPECT_EQ(r.status, 1) << r.stderrText;
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_FALSE(std::filesystem::exists(second));
    const auto errors = r.all("error");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].at("text").get<std::string>().find("a.png"), std::string::npos);
    EXPECT_EQ(r.logTexts("null").size(), 1u);
    EXPECT_NE(r.lastState(), nullptr) << "the run goes on";
}

TEST(SpriteBench, HeadlessPrintsOneLineOfFigures) {
    Harness h;
    const RunResult r =
        h.runRaw({"--headless", "--draw", "null", "--bench", "sprites", "200", "--assets", BW_ASSETS});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto lines = bwtest::parseTrace(r.stdoutText);
    ASSERT_EQ(lines.size(), 1u) << r.stdoutText;
    const Json& line = lines[0];
    EXPECT_EQ(line.at("bench"), "sprites");
    EXPECT_EQ(line.at("sprites"), 200);
    EXPECT_EQ(line.at("device"), "null");
    EXPECT_EQ(line.at("warmup_frames"), 60);
    EXPECT_GE(line.at("frames").get<int>(), 30);
    const double mean = line.at("mean_ms"), p99 = line.at("p99_ms"), max = line.at("max_ms");
    EXPECT_GT(mean, 0);
    EXPECT_LE(p99, max);
}

TEST(SpriteBench, DrawsThePictureItIsGiven) {
    // The line names the picture as given, a name JSON must escape included.
    Harness h;
    const std::filesystem::path odd = h.dir() / "assets";
    std::filesystem::create_directories(odd);
    const std::string oddName = "say \"cheese\" \\ now.png";
    std::filesystem::copy_file(std::filesystem::path(BW_ASSETS) / "Bullet.png", odd / oddName);
    const std::pair<std::string, std::string> cases[] = {{"Magni.png", BW_ASSETS}, {oddName, odd.string()}};
    for (const auto& [image, folder] : cases) {
        const RunResult r =
            h.runRaw({"--headless", "--draw", "null", "--bench", "sprites", "50", image, "--assets", folder});
        ASSERT_EQ(r.status, 0) << r.stderrText;
        const auto lines = bwtest::parseTrace(r.stdoutText);
        ASSERT_EQ(lines.size(), 1u) << r.stdoutText;
        EXPECT_EQ(lines[0].at("image"), image);
        EXPECT_LE(lines[0].at("median_ms").get<double>(), lines[0].at("max_ms").get<double>());
    }
}

TEST(SpriteBench, RunsInTheWindow) {
    // SDL's dummy drivers give a window without a display.
    Harness h;
    h.setEnv("SDL_VIDEODRIVER", "dummy");
    h.setEnv("SDL_AUDIODRIVER", "dummy");
    const RunResult r = h.runRaw({"--bench", "sprites", "20", "--assets", BW_ASSETS});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto lines = bwtest::parseTrace(r.stdoutText);
    ASSERT_EQ(lines.size(), 1u) << r.stdoutText;
    EXPECT_EQ(lines[0].at("sprites"), 20);
    EXPECT_EQ(lines[0].at("device"), "software") << "SDL's renderer, by its name";
}

TEST(PerfCommandLine, RefusesWhatMakesNoSense) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--draw", "null"}, "--draw null needs --headless"},
        {{"--headless", "--draw", "pixels", "--bench", "sprites", "5"}, "--draw"},
        {{"--headless", "--bench", "sprites", "0"}, "--bench"},
        {{"--headless", "--bench", "sprites", "ten"}, "--bench"},
        {{"--headless", "--bench", "sprites", "5000000"}, "--bench"},
        {{"--headless", "--bench", "particles", "5"}, "--bench"},
        {{"--headless", "--bench", "sprites"}, "--bench"},
        {{"--headless", "--bench", "sprites", "5", "--script", "x.txt"}, "--bench runs on its own"},
        {{"--headless", "--bench", "sprites", "5", ""}, "--bench: the picture's file name is empty"},
        {{"--headless", "--bench", "sprites", "5", "Bullet.png", "more"}, "--bench"},
        {{"--headless", "--draw", "null", "--bench", "sprites", "5", "NoSuch.png"},
         "--bench: no picture 'NoSuch.png' in the asset folder"},
        {{"--headless", "--draw", "null", "--bench", "sprites", "5", "fonts"}, "no picture 'fonts'"},
    };
    for (const Case& c : cases) {
        Harness h;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--assets", BW_ASSETS});
        const RunResult r = h.runRaw(args);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.stderrText.find(c.says), std::string::npos) << r.stderrText;
        EXPECT_EQ(std::count(r.stderrText.begin(), r.stderrText.end(), '\n'), 1) << r.stderrText;
        EXPECT_TRUE(r.stdoutText.empty());
    }
}
