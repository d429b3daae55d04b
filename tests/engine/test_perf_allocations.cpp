// No heap allocation on a frame in which nothing is created: no new node, no
// label text changed, no image waiting to be decoded. The frames of the real
// screens run on the null drawing device, warmed up, while this binary's own
// operator new counts every allocation (it is built on its own for that).
// That operator new also runs out of memory when asked to, which no other
// test binary can make happen.
#include "backends/headless/HeadlessRenderDevice.h"
#include "backends/sdlcommon/SdlImageReader.h"
#include "engine/Assets.h"
#include "engine/ImageCache.h"
#include "engine/Label.h"
#include "rig/GameRig.h"
#include "tests/engine/EngineFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
// Anything bigger finds no memory.
std::atomic<std::size_t> largestGranted{SIZE_MAX};

void* allocate(std::size_t size, std::size_t alignment = 0) {
    if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
    if (size > largestGranted.load(std::memory_order_relaxed)) throw std::bad_alloc();
    if (size == 0) size = 1;
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc(size);
    if (!p) throw std::bad_alloc();
    return p;
}

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) {
    return allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return allocate(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using bwrig::GameRig;
using bwrig::kScreenCases;

constexpr int kCountedFrames = 50;

// Allocations over frames that create nothing on the screen now shown. A
// clock ticking once a second changes its label's text; the frames counted
// are the ones after a tick, and the test checks that no tick fell in them.
long allocationsOnQuietFrames(GameRig& rig) {
    auto* clock = dynamic_cast<engine::Label*>(rig.named("timerLabel"));
    if (clock) {
        const int renders = clock->renderCount();
        for (int i = 0; i < 120 && clock->renderCount() == renders; ++i)
            rig.frames(1);
    }
    EXPECT_EQ(rig.stage().images().pendingCount(), 0u) << "an image still waits to be decoded";
    const int rendersBefore = clock ? clock->renderCount() : 0;
    allocations = 0;
    counting = true;
    rig.frames(kCountedFrames);
    counting = false;
    if (clock) {
        EXPECT_EQ(clock->renderCount(), rendersBefore) << "the clock ticked in the counted frames";
    }
    return allocations.load();
}

} // namespace

TEST(NoAllocationPerFrame, OnEveryScreenOnceWarm) {
    GameRig rig(BW_ASSETS);
    for (const auto& screen : kScreenCases) {
        // The loading screen writes its percentage every tenth of a second.
        if (screen.screen == bwrig::Screen::Loading) continue;
        rig.show(screen);
        EXPECT_EQ(allocationsOnQuietFrames(rig), 0) << screen.name;
    }
}

TEST(NoAllocationPerFrame, AfterThePlayScreensLabelsAndEffectsHaveComeAndGone) {
    GameRig rig(BW_ASSETS);
    rig.show(kScreenCases[3]);              // play_1
    ASSERT_TRUE(rig.tapNode("hintButton")); // a hint effect that runs for ever
    for (int i = 0; i < 20; ++i)
        rig.tap({500, 300}); // wrong taps or finds: labels that rise and fade
    rig.frames(120);
    EXPECT_EQ(allocationsOnQuietFrames(rig), 0);
}

TEST(NoAllocationPerFrame, TheCounterCounts) {
    allocations = 0;
    counting = true;
    // Kept where the compiler must assume it is read, or clang may leave out
    // a new and delete whose pointer goes nowhere (C++ allows it).
    static int* volatile kept = nullptr;
    kept = new int(7);
    counting = false;
    delete kept;
    EXPECT_EQ(allocations.load(), 1);
}

TEST(OutOfMemory, AnImageThatFindsNoMemoryIsAPlaceholderAndOneLogLine) {
    // A picture within the size limit is still megabytes of pixels; on a
    // phone short of memory its decoding threw std::bad_alloc, on the
    // decoder's thread or the frame's, and the game stopped.
    enginetest::TempDir dir;
    enginetest::writeSolidPng(dir.file("big.png"), 1024, 1024, {1, 2, 3, 255});
    enginetest::RecordingObserver observer;
    enginetest::LogCapture capture(observer);
    backend::headless::RenderDevice device{engine::Size(64, 64)};
    engine::Assets assets(dir.path());
    backend::sdl::ImageReader reader;
    engine::ImageCache cache(device, assets, reader);
    largestGranted = 1 << 20;
    std::string error;
    const std::optional<engine::Image> image = engine::decodeImageFile(reader, dir.file("big.png"), &error);
    const std::shared_ptr<engine::Texture> texture = cache.load("big.png"); // the decoder's thread
    const bool placeholder = texture->isPlaceholder();
    largestGranted = SIZE_MAX;
    EXPECT_FALSE(image);
    EXPECT_NE(error.find("memory"), std::string::npos) << error;
    EXPECT_TRUE(placeholder);
    EXPECT_EQ(observer.logs.size(), 1u);
    EXPECT_EQ(observer.logsContaining("big.png"), 1);
    // With memory again, the next screen's pictures decode as before.
    enginetest::writeSolidPng(dir.file("next.png"), 1024, 1024, {1, 2, 3, 255});
    EXPECT_FALSE(cache.load("next.png")->isPlaceholder());
}
