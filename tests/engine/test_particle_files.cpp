// Particle files: each parsed once while used, released when nothing holds
// it, and kept for the screen changes the stage asks for.
#include "engine/Assets.h"
#include "engine/ParticleFiles.h"
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

using namespace engine;
using enginetest::LogCapture;
using enginetest::RecordingObserver;
using enginetest::TempDir;

namespace {

// Checks when a loaded particle file is shared, kept and dropped. Each test writes a plist into
// its own temporary directory, loads it by bare name, then purges, telling a cached result from a
// fresh parse by pointer, value or file count. Log lines go to the observer, so the tests can also
// count complaints.
class ParticleFilesTest : public ::testing::Test {
protected:
    ParticleFilesTest() : capture(observer), assets(dir.path()), files(assets) {}

    // Members are built in this order: the capture needs the observer, the assets need the
    // directory's path, and the files need the assets.
    TempDir dir;
    RecordingObserver observer;
    LogCapture capture;
    Assets assets;
    ParticleFiles files;
};

constexpr const char* kNineParticles = "<plist><dict><key>maxParticles</key><real>9</real></dict></plist>";

} // namespace

TEST_F(ParticleFilesTest, ParticleFilesAreParsedOnceAndPurged) {
    enginetest::writeFile(dir.file("fx.plist"),
                          "<plist><dict><key>maxParticles</key><real>9</real></dict></plist>");
    auto first = files.load("fx.plist");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->maxParticles, 9);
    EXPECT_EQ(files.load("fx.plist"), first);
    const ParticleConfig* address = first.get();
    // The purge drops only what nobody holds, so this handle must go first.
    first.reset();
    files.purgeUnused();
    // Changed on disk: a fresh parse after the purge sees it.
    enginetest::writeFile(dir.file("fx.plist"),
                          "<plist><dict><key>maxParticles</key><real>4</real></dict></plist>");
    auto reloaded = files.load("fx.plist");
    EXPECT_EQ(reloaded->maxParticles, 4);
    (void)address;
    EXPECT_EQ(files.load("nothing.plist"), nullptr);
    EXPECT_EQ(observer.logsContaining("nothing.plist"), 1);
}

TEST_F(ParticleFilesTest, AFileStaysForTheScreenChangesKeptAndGoesAfter) {
    enginetest::writeFile(dir.file("fx.plist"), kNineParticles);
    // The returned handle dies with this statement, leaving a bare pointer that holds nothing, so
    // the purges below see an unheld file.
    const ParticleConfig* first = files.load("fx.plist").get();
    ASSERT_NE(first, nullptr);
    files.purgeStale(2);
    files.purgeStale(2);
    EXPECT_EQ(files.fileCount(), 1u) << "kept two screen changes after it was last loaded";
    EXPECT_EQ(files.load("fx.plist").get(), first); // loaded again: kept two more
    files.purgeStale(2);
    files.purgeStale(2);
    EXPECT_EQ(files.fileCount(), 1u);
    // The load above restarted the count: with 2 passed, purges one and two keep the file and this
    // third one drops it.
    files.purgeStale(2);
    EXPECT_EQ(files.fileCount(), 0u);
    auto held = files.load("fx.plist");
    for (int i = 0; i < 5; ++i)
        files.purgeStale(2);
    EXPECT_EQ(files.fileCount(), 1u) << "what an effect holds is never released";
    EXPECT_EQ(files.load("fx.plist"), held);
    EXPECT_TRUE(observer.logs.empty());
}
