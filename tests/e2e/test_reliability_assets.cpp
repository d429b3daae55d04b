// Every asset file the game loads, one at a time, missing, empty, cut short
// or replaced by random bytes, with the game driven through the screen that
// loads it. The game must keep running: one log line names the file (once
// for each screen built that wants it), a placeholder stands where the image
// or the effect would be, and nothing else changes: the same screens,
// sounds, store calls, states and node layouts as with the whole asset
// folder, but for the size of the placeholders.
//
// CI runs a fixed sample that covers every kind of damage and every kind of
// file; BW_ASSET_SWEEP=all (make soak) runs every case. Files made to take
// gigabytes once decoded (pictures of other kinds, sounds whose headers lie)
// are refused the same way, within a bound on the memory the run takes.
#include "tests/support/CraftedFiles.h"
#include "tests/support/Harness.h"
#include "tests/support/PlayThrough.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using bwtest::Harness;
using bwtest::Json;
using bwtest::RunResult;

namespace {

// One way through the game that makes a screen load its files, with
// `nodes` records wherever new files show.
struct Driver {
    std::string name;
    std::vector<std::string> args;
    std::string script;
};

// A play screen: a wrong tap, a find, a hint, the sound button both ways,
// the pause popup and back.
Driver playDriver(int level) {
    using namespace bwtest;
    const Json& layout = playLayout(level, kDesignView);
    std::string script = waitFrames(kPlayReadyFrame) + "nodes\ndump\n";
    if (!layout.at("nodes").empty())
        script += tapLine(wrongTapPoint(layout, kDesignView)) + waitFrames(4) +
                  tapLine(findTapPoint(layout, 1, kDesignView)) + waitFrames(30);
    script += "dump\ntapnode hintButton\nwait 0.5\nnodes\ndump\n"
              "tapnode soundButton\nwait 0.2\nnodes\ntapnode soundButton\nwait 0.2\n"
              "tapnode pauseButton\nwait 0.5\nnodes\ndump\ntapnode resumeItem\nwait 0.5\ndump\n";
    return {"play " + std::to_string(level), levelArgs(level, kDesignView), script};
}

// The evidence screen of a case, reached by finishing its search.
Driver evidenceDriver(int level) {
    using namespace bwtest;
    const std::string script = playLevelToEvidence(level, 1, kDesignView) + "nodes\ndump\n" +
                               dragGlassOntoEvidence(kDesignView) + waitFrames(kNextButtonFrames + 2) +
                               "nodes\ndump\ntapnode nextButton\n" + waitFrames(kFadeFrames) + "dump\n";
    return {"evidence " + std::to_string(level), levelArgs(level, kDesignView), script};
}

// The line-up and its popup, after a whole case.
Driver lineUpDriver() {
    using namespace bwtest;
    return {"line-up", levelArgs(1, kDesignView),
            playCaseToPopup(1, 2, kDesignView) + "nodes\ndump\ntapnode restartButton\nwait 1.5\ndump\n"};
}

// Cheapest first: each file is broken on the first driver that loads it.
std::vector<Driver> makeDrivers() {
    std::vector<Driver> drivers = {
        {"loading", {}, "wait 2\nnodes\ndump\nwait 6\nnodes\ndump\n"},
        {"home",
         {},
         "wait 12\nnodes\ndump\ntapnode soundButton\nwait 0.5\nnodes\ndump\ntapnode soundButton\nwait 0.5\n"
         "tapnode moreButton\nwait 0.5\ndump\ntapnode playButton\nwait 0.5\ndump\n"},
        {"level select",
         {},
         "wait 12\ntapnode playButton\nwait 1.5\nnodes\ndump\ntapnode moreButton\nwait 0.5\n"
         "tapnode homeButton\nwait 1.5\ndump\n"},
    };
    for (int level = 1; level <= 10; ++level)
        drivers.push_back(playDriver(level));
    drivers.push_back(lineUpDriver());
    for (int level = 1; level <= 10; ++level)
        drivers.push_back(evidenceDriver(level));
    return drivers;
}

enum class Damage { Missing, Empty, Truncated, Random };
constexpr std::pair<Damage, const char*> kDamages[] = {{Damage::Missing, "missing"},
                                                       {Damage::Empty, "empty"},
                                                       {Damage::Truncated, "truncated"},
                                                       {Damage::Random, "random"}};

const char* damageName(Damage d) {
    for (const auto& [damage, name] : kDamages)
        if (damage == d) return name;
    return "?";
}

std::string extensionOf(const std::string& file) { return fs::path(file).extension().string(); }
bool isSound(const std::string& file) { return extensionOf(file) == ".wav" || extensionOf(file) == ".mp3"; }

// The files of the asset folder, as the game names them ("fonts/arial.ttf").
std::vector<std::string> assetFiles(const fs::path& root) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = fs::relative(entry.path(), root).string();
        if (name.front() == '.' || name == "THIRD_PARTY.txt") continue; // the generator's stamp; the licence
        if (name.starts_with("icons/")) continue; // the window manager's, not a screen's
        files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A copy of the asset folder made of links to the real files, but for the
// one broken file.
void makeAssetFolder(const fs::path& root, const fs::path& folder, const std::vector<std::string>& files,
                     const std::string& broken, Damage damage) {
    fs::remove_all(folder);
    for (const std::string& file : files) {
        const fs::path target = folder / file;
        fs::create_directories(target.parent_path());
        if (file != broken) {
            fs::create_symlink(root / file, target);
            continue;
        }
        const std::string whole = bwtest::readFile(root / file);
        std::string bytes;
        switch (damage) {
        case Damage::Missing:
            continue;
        case Damage::Empty:
            break;
        case Damage::Truncated:
            bytes = whole.substr(0, whole.size() / 2);
            break;
        case Damage::Random: {
            std::mt19937 random(static_cast<unsigned>(std::hash<std::string>{}(file)));
            bytes.resize(whole.size());
            for (char& c : bytes)
                c = static_cast<char>(random() & 0xff);
            break;
        }
        }
        std::ofstream(target, std::ios::binary) << bytes;
    }
}

// The particle files name their textures; the effect loads them.
std::string textureOfPlist(const fs::path& plist) {
    const std::string text = bwtest::readFile(plist);
    const std::size_t key = text.find("<key>textureFileName</key>");
    if (key == std::string::npos) return {};
    const std::size_t open = text.find("<string>", key);
    const std::size_t close = text.find("</string>", open);
    if (open == std::string::npos || close == std::string::npos) return {};
    return text.substr(open + 8, close - open - 8);
}

// The files a run showed or played: the files of its nodes, the textures of
// its effects, its sounds, and the font when it drew a label.
std::set<std::string> filesUsed(const RunResult& r, const fs::path& root) {
    std::set<std::string> files;
    for (const Json& rec : r.trace) {
        const std::string ev = rec.at("ev");
        if (ev == "nodes") {
            for (const Json& n : rec.at("nodes")) {
                if (n.value("type", "") == "label") files.insert("fonts/arial.ttf");
                const std::string file = n.value("file", "");
                if (file.empty()) continue;
                files.insert(file);
                if (extensionOf(file) == ".plist") files.insert(textureOfPlist(root / file));
            }
        } else if ((ev == "effect" || ev == "music") && rec.contains("file")) {
            files.insert(rec.at("file").get<std::string>());
        }
    }
    return files;
}

struct Case {
    std::string file;
    Damage damage;
    std::size_t driver;
};

// What a broken run must show against the run with every file whole.
std::vector<std::string> compare(const RunResult& whole, const RunResult& broken, const Case& c) {
    std::vector<std::string> problems;
    if (broken.status != 0) {
        problems.push_back("exit status " + std::to_string(broken.status) + ": " +
                           broken.stderrText.substr(0, 300));
        return problems;
    }
    // The log: the whole run's lines, and only lines naming the file besides.
    std::multiset<std::string> before, after;
    for (const Json& rec : whole.all("log"))
        before.insert(rec.at("tag").get<std::string>() + ": " + rec.at("text").get<std::string>());
    for (const Json& rec : broken.all("log"))
        after.insert(rec.at("tag").get<std::string>() + ": " + rec.at("text").get<std::string>());
    int extra = 0;
    for (const std::string& line : after) {
        auto it = before.find(line);
        if (it != before.end()) {
            before.erase(it);
            continue;
        }
        ++extra;
        if (line.find(c.file) == std::string::npos)
            problems.push_back("a log line not naming the file: " + line);
    }
    for (const std::string& line : before)
        problems.push_back("a log line gone: " + line);
    const int screens = static_cast<int>(broken.all("screen").size());
    const bool font = c.file.rfind("fonts/", 0) == 0;
    const bool unreadable =
        c.damage == Damage::Missing || (!isSound(c.file) && (c.damage != Damage::Truncated || font));
    // Headless, no sound is decoded: a sound file that is there but broken
    // stays as silent as every other. An image cut short may still decode
    // (a JPEG shows its first half); a font cut short opens but draws nothing.
    if (unreadable && extra == 0) problems.push_back("no log line names the file");
    if (extra > screens)
        problems.push_back(std::to_string(extra) + " log lines name the file in " + std::to_string(screens) +
                           " screens");

    // Everything else, record by record; of the nodes, only the boxes of the
    // ones drawn from the broken file (or, for the font, the labels) may
    // differ, as their placeholders have a size of their own.
    const auto others = [](const RunResult& r) {
        std::vector<Json> out;
        for (const Json& rec : r.trace)
            if (rec.at("ev") != "log") out.push_back(rec);
        return out;
    };
    const std::vector<Json> a = others(whole), b = others(broken);
    if (a.size() != b.size())
        problems.push_back("records: " + std::to_string(b.size()) + " instead of " +
                           std::to_string(a.size()));
    for (std::size_t i = 0; i < std::min(a.size(), b.size()) && problems.size() < 8; ++i) {
        if (a[i] == b[i]) continue;
        if (a[i].at("ev") != "nodes" || b[i].at("ev") != "nodes" ||
            a[i].at("nodes").size() != b[i].at("nodes").size()) {
            problems.push_back("record differs: " + b[i].dump().substr(0, 400) +
                               "\n  instead of: " + a[i].dump().substr(0, 400));
            continue;
        }
        for (std::size_t k = 0; k < a[i]["nodes"].size(); ++k) {
            Json na = a[i]["nodes"][k], nb = b[i]["nodes"][k];
            const bool mayResize =
                extra > 0 && (na.value("file", "") == c.file || (font && na.value("type", "") == "label"));
            if (mayResize) {
                na.erase("box");
                nb.erase("box");
            }
            if (na != nb)
                problems.push_back("node differs: " + nb.dump().substr(0, 300) +
                                   "\n  instead of: " + na.dump().substr(0, 300));
        }
    }
    return problems;
}

// The CI sample: a fixed pick that has every damage on every kind of file
// and on every driver's first file, filled up to kSampleSize.
constexpr std::size_t kSampleSize = 40;

std::vector<Case> sampleOf(const std::vector<Case>& all) {
    std::vector<Case> shuffled = all;
    std::mt19937 random(7);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    std::vector<Case> picked;
    std::set<std::string> kinds;
    std::set<std::size_t> drivers;
    std::vector<bool> taken(shuffled.size(), false);
    for (std::size_t i = 0; i < shuffled.size(); ++i) {
        const std::string kind = extensionOf(shuffled[i].file) + damageName(shuffled[i].damage);
        if (kinds.insert(kind).second || drivers.insert(shuffled[i].driver).second) {
            picked.push_back(shuffled[i]);
            taken[i] = true;
        }
    }
    for (std::size_t i = 0; i < shuffled.size() && picked.size() < kSampleSize; ++i)
        if (!taken[i]) picked.push_back(shuffled[i]);
    return picked;
}

} // namespace

TEST(ReliabilityAssets, EveryBrokenAssetLeavesTheGameRunningWithAPlaceholderAndOneLogLine) {
    const auto started = std::chrono::steady_clock::now();
    const fs::path root = BW_ASSETS;
    const std::vector<std::string> files = assetFiles(root);
    ASSERT_GT(files.size(), 100u);
    const std::vector<Driver> drivers = makeDrivers();

    Harness h;
    const unsigned workers = std::max(2u, std::min(16u, std::thread::hardware_concurrency()));

    // Runs fn(i) for i in 0..n on the workers, each with its own harness.
    const auto parallel = [&](std::size_t n, const std::function<void(Harness&, std::size_t)>& fn) {
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> threads;
        for (unsigned w = 0; w < workers; ++w)
            threads.emplace_back([&] {
                Harness mine;
                for (std::size_t i; (i = next++) < n;)
                    fn(mine, i);
            });
        for (auto& t : threads)
            t.join();
    };
    const auto runOn = [](Harness& hh, const Driver& d, const fs::path& assets) {
        std::ofstream(hh.scriptPath(), std::ios::binary) << d.script;
        std::vector<std::string> args = {"--headless",
                                         "--assets",
                                         assets.string(),
                                         "--trace",
                                         hh.tracePath().string(),
                                         "--script",
                                         hh.scriptPath().string()};
        args.insert(args.end(), d.args.begin(), d.args.end());
        return hh.runRaw(args);
    };

    // Each driver once with every file whole: the reference, and the files
    // that it loads.
    const fs::path wholeFolder = h.dir() / "whole";
    makeAssetFolder(root, wholeFolder, files, "", Damage::Missing);
    std::vector<RunResult> whole(drivers.size());
    parallel(drivers.size(),
             [&](Harness& hh, std::size_t i) { whole[i] = runOn(hh, drivers[i], wholeFolder); });
    std::map<std::string, std::size_t> firstDriver;
    for (std::size_t i = 0; i < drivers.size(); ++i) {
        ASSERT_EQ(whole[i].status, 0) << drivers[i].name << ": " << whole[i].stderrText.substr(0, 500);
        for (const std::string& line : whole[i].logTexts("Bramblewick"))
            EXPECT_EQ(line.find("cannot"), std::string::npos) << drivers[i].name << ": " << line;
        for (const std::string& file : filesUsed(whole[i], root))
            firstDriver.try_emplace(file, i);
    }
    // Every file of the folder is loaded by some screen the sweep drives.
    for (const std::string& file : files)
        EXPECT_TRUE(firstDriver.count(file)) << file << " is loaded on no screen the sweep drives";

    std::vector<Case> cases;
    for (const std::string& file : files)
        if (auto it = firstDriver.find(file); it != firstDriver.end())
            for (const auto& [damage, name] : kDamages)
                cases.push_back({file, damage, it->second});
    const char* sweep = std::getenv("BW_ASSET_SWEEP");
    const bool everything = sweep && std::string(sweep) == "all";
    if (!everything) cases = sampleOf(cases);

    std::vector<std::vector<std::string>> problems(cases.size());
    parallel(cases.size(), [&](Harness& hh, std::size_t i) {
        const Case& c = cases[i];
        const fs::path folder = hh.dir() / "assets";
        makeAssetFolder(root, folder, files, c.file, c.damage);
        problems[i] = compare(whole[c.driver], runOn(hh, drivers[c.driver], folder), c);
    });
    int failed = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (problems[i].empty()) continue;
        ++failed;
        std::string text;
        for (const std::string& p : problems[i])
            text += "\n  " + p;
        ADD_FAILURE() << cases[i].file << " " << damageName(cases[i].damage) << " on "
                      << drivers[cases[i].driver].name << ":" << text;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%zu broken-asset cases (%s) over %zu files and %zu drivers in %.1f s: %d failed\n",
                cases.size(), everything ? "all" : "sample", firstDriver.size(), drivers.size(), seconds,
                failed);
}

TEST(ReliabilityAssets, AFontCutShortIsReportedInsteadOfDrawingBlankLabels) {
    // It opens, but its glyphs are in the missing half: the labels were
    // blank and the log said nothing.
    Harness h;
    const fs::path root = BW_ASSETS;
    const fs::path folder = h.dir() / "assets";
    makeAssetFolder(root, folder, assetFiles(root), "fonts/arial.ttf", Damage::Truncated);
    std::ofstream(h.scriptPath()) << "wait 2\nnodes\n";
    const RunResult r = h.runRaw({"--headless", "--assets", folder.string(), "--trace",
                                  h.tracePath().string(), "--script", h.scriptPath().string()});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    int naming = 0;
    for (const std::string& line : r.logTexts("Bramblewick"))
        naming += line.find("fonts/arial.ttf") != std::string::npos;
    EXPECT_EQ(naming, 1);
}

namespace {

// The driver's run over the asset folder with one file replaced by these
// bytes; with none, over every file whole.
RunResult runWithFile(Harness& h, const Driver& driver, const std::string& file, const std::string* bytes,
                      const std::vector<std::string>& more = {}) {
    const fs::path root = BW_ASSETS;
    const fs::path folder = h.dir() / "assets";
    makeAssetFolder(root, folder, assetFiles(root), bytes ? file : "", Damage::Missing);
    if (bytes) std::ofstream(folder / file, std::ios::binary) << *bytes;
    std::ofstream(h.scriptPath(), std::ios::binary) << driver.script;
    std::vector<std::string> args = {"--headless",           "--assets", folder.string(),        "--trace",
                                     h.tracePath().string(), "--script", h.scriptPath().string()};
    args.insert(args.end(), more.begin(), more.end());
    return h.runRaw(args);
}

int logLinesNaming(const RunResult& r, const std::string& file) {
    int naming = 0;
    for (const std::string& line : r.logTexts("Bramblewick"))
        naming += line.find(file) != std::string::npos;
    return naming;
}

} // namespace

TEST(ReliabilityAssets, APictureOfAnotherKindOrTooBigIsAPlaceholderAndTakesNoMemory) {
    // The loading screen's picture replaced by a few hundred bytes of another
    // kind of picture that declares 6000 x 6000 pixels. Decoded, each took
    // hundreds of megabytes (at 30000 a side, gigabytes).
    const std::string file = "loading_landscape.png";
    const Driver driver = {"loading", {}, "wait 2\nnodes\ndump\n"};
    Harness h;
    const RunResult whole = runWithFile(h, driver, file, nullptr);
    ASSERT_EQ(whole.status, 0) << whole.stderrText;
    for (const bwtest::CraftedImage& picture : bwtest::hugePictures(6000)) {
        SCOPED_TRACE(picture.kind);
        const RunResult broken = runWithFile(h, driver, file, &picture.bytes);
        for (const std::string& problem : compare(whole, broken, {file, Damage::Random, 0}))
            ADD_FAILURE() << problem;
        EXPECT_EQ(logLinesNaming(broken, file), 1);
        const std::vector<Json> nodes = broken.all("nodes");
        ASSERT_EQ(nodes.size(), 1u);
        const Json* shown = bwtest::nodeNamed(nodes.front(), "loadingPicture");
        ASSERT_NE(shown, nullptr);
        EXPECT_NEAR(shown->at("box")[2].get<double>(), 64 * shown->at("scaleX").get<double>(), 0.01)
            << "the placeholder's size";
        EXPECT_LT(broken.peakKilobytes, whole.peakKilobytes + (32 << 10))
            << "kilobytes at the peak, against " << whole.peakKilobytes << " with the real picture";
    }
}

TEST(ReliabilityAssets, ASoundWhoseHeaderLiesIsRefusedWithOneLogLineAndTheGameGoesOn) {
    // 4000 samples at 1 Hz, 8 KB, that SDL_mixer stretched to 44100 Hz and
    // stereo: 700 MB. Headless runs decode no sound, but they refuse the same
    // files as the window.
    const std::string file = "Button Tap.wav";
    const Driver driver = makeDrivers()[1];
    ASSERT_EQ(driver.name, "home");
    Harness h;
    const RunResult whole = runWithFile(h, driver, file, nullptr);
    ASSERT_EQ(whole.status, 0) << whole.stderrText;
    const std::string lie = bwtest::wavFile(1, 1, 16, 4000);
    const RunResult broken = runWithFile(h, driver, file, &lie);
    for (const std::string& problem : compare(whole, broken, {file, Damage::Missing, 1}))
        ADD_FAILURE() << problem;
    ASSERT_GE(broken.all("effect").size(), 2u) << "the home screen plays it for each tap";
    EXPECT_EQ(logLinesNaming(broken, file), 1);
}

TEST(ReliabilityAssets, AFontWhoseLinesWouldBeHugeIsRefusedBeforeItRendersOne) {
    // One field changed, the units per em from 2048 to 16: every glyph 128
    // times larger, the percent label 8753 x 4290 pixels, 150 MB a render;
    // the autoplay took 6.5 minutes and a gigabyte.
    const std::string file = "fonts/arial.ttf";
    const Driver driver = {"loading", {}, "wait 2\nnodes\ndump\n"};
    Harness h;
    const RunResult whole = runWithFile(h, driver, file, nullptr);
    ASSERT_EQ(whole.status, 0) << whole.stderrText;
    const std::string huge = bwtest::fontWithUnitsPerEm(bwtest::readFile(fs::path(BW_ASSETS) / file), 16);
    const RunResult broken = runWithFile(h, driver, file, &huge);
    for (const std::string& problem : compare(whole, broken, {file, Damage::Random, 0}))
        ADD_FAILURE() << problem;
    EXPECT_EQ(logLinesNaming(broken, file), 1);
    EXPECT_LT(broken.peakKilobytes, whole.peakKilobytes + (32 << 10))
        << "kilobytes at the peak, against " << whole.peakKilobytes << " with the real font";
}

TEST(ReliabilityAssets, MusicWhoseStreamWouldTakeGigabytesIsRefusedWithOneLogLine) {
    // 10 KB at 1 Hz, 8-bit mono: streamed at the device's 44100 Hz, each
    // buffer the mixer reads stretches 44100 times, and the home screen
    // went from 119 MiB to 1.9 GiB. Headless runs refuse the same files.
    const std::string file = "Lunch_Music.wav";
    const Driver driver = makeDrivers()[1];
    ASSERT_EQ(driver.name, "home");
    Harness h;
    const RunResult whole = runWithFile(h, driver, file, nullptr);
    ASSERT_EQ(whole.status, 0) << whole.stderrText;
    const std::string slow = bwtest::wavFile(1, 1, 8, 10000);
    const RunResult broken = runWithFile(h, driver, file, &slow);
    for (const std::string& problem : compare(whole, broken, {file, Damage::Missing, 1}))
        ADD_FAILURE() << problem;
    ASSERT_GE(broken.all("music").size(), 1u);
    EXPECT_EQ(logLinesNaming(broken, file), 1);
}

TEST(ReliabilityAssets, AParticleEffectThatWouldBlendTheViewThousandsOfTimesIsRefused) {
    // Within every limit of a particle file: 10,000 particles of 1000 pixels
    // a side. The home screen's effects blended the view 40,000 times a
    // frame, 6 to 14 s a frame in the window.
    const std::string file = "Smoke.plist";
    const Driver driver = {"home", {}, "wait 12\nnodes\ndump\nwait 1\n"};
    std::string plist = bwtest::readFile(fs::path(BW_ASSETS) / file);
    const auto set = [&plist](const std::string& key, const std::string& value) {
        const std::size_t at = plist.find("<key>" + key + "</key>");
        ASSERT_NE(at, std::string::npos) << key;
        const std::size_t open = plist.find('>', plist.find('<', at + key.size() + 11)) + 1;
        plist.replace(open, plist.find('<', open) - open, value);
    };
    set("maxParticles", "10000");
    set("startParticleSize", "1000");
    set("finishParticleSize", "1000");
    Harness h;
    const std::vector<std::string> stats = {"--draw", "null", "--stats"};
    const RunResult whole = runWithFile(h, driver, file, nullptr, stats);
    ASSERT_EQ(whole.status, 0) << whole.stderrText;
    const RunResult broken = runWithFile(h, driver, file, &plist, stats);
    for (const std::string& problem : compare(whole, broken, {file, Damage::Random, 1}))
        ADD_FAILURE() << problem;
    EXPECT_EQ(logLinesNaming(broken, file), 1);
    const auto blendedMax = [](const RunResult& r) {
        std::string err = r.stderrText;
        while (!err.empty() && err.back() == '\n')
            err.pop_back();
        const Json stats = Json::parse(err.substr(err.rfind('\n') + 1), nullptr, false);
        return stats.is_object() ? stats.value("blended_max", -1.0) : -1.0;
    };
    EXPECT_GT(blendedMax(whole), 0);
    EXPECT_LE(blendedMax(broken), blendedMax(whole) + 0.01) << "window areas blended in the worst frame";
}
