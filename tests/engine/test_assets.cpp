// Asset names stay inside the asset folder.
#include "engine/Assets.h"
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

using engine::Assets;

// A refused name gives nullopt; an accepted one gives the root joined to the name. Two dots count
// only as a whole path part, so "a..b.png" passes, while "fonts/.." is refused although it would
// only lead back to the root. Backslashes separate parts too.
TEST(Assets, NamesThatLeaveTheFolderAreRefused) {
    struct Case {
        const char* name;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"bg.png", "root/bg.png"},
        {"fonts/arial.ttf", "root/fonts/arial.ttf"},
        {"a..b.png", "root/a..b.png"},
        {"", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"../secret.png", std::nullopt},
        {"fonts/../../secret.png", std::nullopt},
        {"fonts/..", std::nullopt},
        {"fonts\\..\\..\\secret.png", std::nullopt},
    };
    Assets assets("root");
    for (const auto& c : cases)
        EXPECT_EQ(assets.fullPath(c.name), c.path) << c.name;
    // A root given with its slash is not given a second one.
    EXPECT_EQ(Assets("root/").fullPath("bg.png"), "root/bg.png");
}

TEST(Assets, ExistsOnlyForFilesInTheFolder) {
    enginetest::TempDir dir;
    enginetest::writeFile(dir.file("here.wav"), "x");
    std::filesystem::create_directory(dir.file("fonts"));
    Assets assets(dir.path());
    EXPECT_TRUE(assets.exists("here.wav"));
    EXPECT_FALSE(assets.exists("gone.wav"));
    EXPECT_FALSE(assets.exists("fonts")); // a folder is not an asset
    // The file exists, yet its full path is not a name within the folder.
    EXPECT_FALSE(assets.exists(dir.file("here.wav")));
}
