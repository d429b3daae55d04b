// The magnifying glass as the player sees it while dragging: the game puts
// the glass's centre and its probe on the finger, so what counts is where
// the picture draws its lens. Laying the lens on the clue must find it, and
// a lens wholly off the clue must not. The lens is found in Magni.png
// itself, so a picture that draws it elsewhere fails here.
#include "backends/sdlcommon/SdlImageReader.h"
#include "tests/support/PlayThrough.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

using namespace bwtest;

namespace {

// The see-through lens of the glass's picture, in design units from the
// picture's centre (y up, as the screen's).
struct Lens {
    double dx = 0, dy = 0;
    double radius = 0;
};

// The lens is the glass's only see-through part that is not warm: the rim
// is brass and the handle wood, also where their edges are soft.
constexpr int kLensAlphaMin = 60, kLensAlphaMax = 230;

std::optional<Lens> lensOfTheGlass() {
    const std::string file = std::string(BW_ASSETS) + "/Magni.png";
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in) {
        ADD_FAILURE() << "cannot open " << file;
        return std::nullopt;
    }
    backend::sdl::ImageReader reader;
    std::string error;
    const std::optional<engine::Image> image = reader.decode(in.get(), engine::ImageFormat::Png, &error);
    if (!image) {
        ADD_FAILURE() << file << ": " << error;
        return std::nullopt;
    }
    double sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const std::uint8_t* pixel = &image->rgba[(static_cast<std::size_t>(y) * image->width + x) * 4];
            if (pixel[3] < kLensAlphaMin || pixel[3] > kLensAlphaMax || pixel[2] < pixel[0]) continue;
            sumX += x + 0.5;
            sumY += y + 0.5;
            ++count;
        }
    if (count < 500) {
        ADD_FAILURE() << file << " draws no see-through lens";
        return std::nullopt;
    }
    return Lens{sumX / count - image->width / 2.0, image->height / 2.0 - sumY / count,
                std::sqrt(count / std::numbers::pi)};
}

struct LensCase {
    int level;
    View view;
};

class TheLensOnTheClue : public ::testing::TestWithParam<LensCase> {
protected:
    void SetUp() override {
        const LensCase& c = GetParam();
        const auto lens = lensOfTheGlass();
        ASSERT_TRUE(lens);
        lens_ = *lens;
        Harness probe;
        const RunResult r =
            probe.run(playLevelToEvidence(c.level, 0, c.view) + "nodes\n", levelArgs(c.level, c.view));
        ASSERT_EQ(r.status, 0) << r.stderrText;
        const Json start = r.all("nodes").at(0);
        clue_ = boxOf(start, "evidenceItem");
        spot_ = boxOf(start, "evidenceSpot");
    }

    // The finger that puts the lens's centre at `lensAt` (view pixels).
    Point fingerFor(Point lensAt) const {
        const View v = GetParam().view;
        return {lensAt.x - lens_.dx * v.sx(), lensAt.y - lens_.dy * v.sy()};
    }

    // Picks the glass up by its grip and drags it, away from the evidence
    // first, until the lens's centre is at `lensAt`; then a `state` record,
    // and the finger lifts.
    std::string dragLensTo(Point lensAt) const {
        const View v = GetParam().view;
        const Point finger = fingerFor(lensAt);
        return touchLine("down", v.at(kGripX, kGripY)) + waitFrames(1) + touchLine("move", v.at(650, 250)) +
               waitFrames(1) + touchLine("move", finger) + waitFrames(1) + "dump\n" +
               touchLine("up", finger) + waitFrames(1);
    }

    Lens lens_;
    Box clue_{}, spot_{};
};

const Json& members(const Json& state) { return state.at("members"); }

} // namespace

TEST_P(TheLensOnTheClue, FindsTheEvidence) {
    const LensCase& c = GetParam();
    // Where on the clue the player lays the lens: its middle, the point the
    // game aims at, and a little off the middle on the side away from it.
    struct Aim {
        const char* where;
        Point lensAt;
    };
    const Point middle = clue_.centre();
    const Aim aims[] = {
        {"the clue's middle", middle},
        {"the spot the game aims at", spot_.centre()},
        {"a little left of and below the middle", {middle.x - 20 * c.view.sx(), middle.y - 20 * c.view.sy()}},
    };
    for (const Aim& aim : aims) {
        SCOPED_TRACE(aim.where);
        ASSERT_TRUE(clue_.contains(aim.lensAt));
        Harness h;
        const RunResult r = h.run(playLevelToEvidence(c.level, 0, c.view) + dragLensTo(aim.lensAt),
                                  levelArgs(c.level, c.view));
        ASSERT_EQ(r.status, 0) << r.stderrText;
        const Json* state = r.lastState();
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->at("screen"), "Avidance");
        EXPECT_EQ(members(*state).at("evidenceFound"), true)
            << "the lens at (" << aim.lensAt.x << ", " << aim.lensAt.y << ") with the finger at ("
            << fingerFor(aim.lensAt).x << ", " << fingerFor(aim.lensAt).y << ")";
    }
}

TEST_P(TheLensOnTheClue, WhollyOffTheClueFindsNothing) {
    const LensCase& c = GetParam();
    // Far enough out that the lens and its rim stay clear of the clue's box.
    const double offX = 1.5 * lens_.radius * c.view.sx(), offY = 1.5 * lens_.radius * c.view.sy();
    const Point middle = clue_.centre();
    struct Aim {
        const char* where;
        Point lensAt;
    };
    const Aim aims[] = {
        {"left", {clue_.x0 - offX, middle.y}},
        {"right", {clue_.x1 + offX, middle.y}},
        {"below", {middle.x, clue_.y0 - offY}},
        {"above", {middle.x, clue_.y1 + offY}},
        {"above its right half", {clue_.x1 - offX, clue_.y1 + offY}},
        {"below its left half", {clue_.x0 + offX, clue_.y0 - offY}},
        {"lower left", {clue_.x0 - offX, clue_.y0 - offY}},
        {"lower right", {clue_.x1 + offX, clue_.y0 - offY}},
        {"upper left", {clue_.x0 - offX, clue_.y1 + offY}},
        {"upper right", {clue_.x1 + offX, clue_.y1 + offY}},
    };
    // Each drag misses and its release puts the glass back, so one run
    // tries them all.
    std::string script = playLevelToEvidence(c.level, 0, c.view);
    for (const Aim& aim : aims)
        script += dragLensTo(aim.lensAt);
    Harness h;
    const RunResult r = h.run(script, levelArgs(c.level, c.view));
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto states = r.all("state");
    ASSERT_EQ(states.size(), std::size(aims));
    for (std::size_t i = 0; i < std::size(aims); ++i) {
        SCOPED_TRACE(aims[i].where);
        EXPECT_EQ(states[i].at("screen"), "Avidance");
        EXPECT_EQ(members(states[i]).at("magnifierHeld"), true);
        // A find takes the glass for good: the drags after it prove nothing.
        ASSERT_EQ(members(states[i]).at("evidenceFound"), false)
            << "the lens at (" << aims[i].lensAt.x << ", " << aims[i].lensAt.y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, TheLensOnTheClue,
                         ::testing::Values(LensCase{1, kDesignView}, LensCase{5, kDesignView},
                                           LensCase{10, kDesignView}, LensCase{7, kWideView}),
                         [](const ::testing::TestParamInfo<LensCase>& info) {
                             return "Level" + std::to_string(info.param.level) + "_" +
                                    std::to_string(info.param.view.width) + "x" +
                                    std::to_string(info.param.view.height);
                         });
