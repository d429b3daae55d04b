// The real game in a window on a test's own X server: started on a thread,
// found by its title once mapped, ended (SIGTERM, which SDL turns into a
// quit) with the object unless it ended first. Its script writes a state
// and a nodes record every half second of game time, so the trace shows the
// game alive and how far it has come. A test waits for what it needs (a
// record, a geometry) with a bound, never for a fixed time.
#pragma once

#include "tests/support/Harness.h"
#include "tests/support/XServer.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace bwtest {

class GameWindow {
public:
    GameWindow(const XServer& x, Harness& h, const std::vector<std::string>& extraArgs = {});
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // How long the game may take to show its window on a busy machine.
    static constexpr double kWindowSeconds = 90;

    // 0 when no window came within kWindowSeconds.
    int id() const { return id_; }
    std::string idText() const { return std::to_string(id_); }
    // The client area, as xdotool reports it: its size; under a window
    // manager's frame, xdotool adds the frame's offset to its place once
    // too often, and frame() tells where the window is.
    WindowGeometry geometry() const;
    // The whole window with the window manager's frame round it (the
    // client's ancestor just below the root, its border included), where
    // it stands on the screen; the client area where there is no frame.
    WindowGeometry frame() const;
    // Polls up to `seconds` until `done(geometry)`; the last geometry seen.
    template <typename Done> WindowGeometry waitForGeometry(double seconds, Done done) const;
    // Whether the window is mapped and all its parents (its frame) too: on
    // the screen, where a click reaches it.
    bool viewable() const;
    // Whether the window manager has the window fullscreen.
    bool fullscreen() const;
    // Ends the game as the desktop does (SIGTERM, which SDL turns into a quit).
    void quit() const;
    // Waits up to `seconds` for the game to run `frames` more frames than
    // the trace shows now: it has then handled what was sent to it before.
    bool waitForFrames(int frames, double seconds) const;
    // Waits up to `seconds` for a state record of the screen, its fade over
    // and touches on: it is ready for a player.
    std::optional<Json> waitForScreen(const std::string& name, double seconds) const;
    // Waits up to `seconds` for the game to end by itself; false if it did not.
    bool waitForExit(double seconds);
    const RunResult& result() const { return result_; }

private:
    const XServer& x_;
    const std::filesystem::path tracePath_;
    RunResult result_;
    std::atomic<bool> ended_{false};
    std::thread game_;
    int id_ = 0;
    int pid_ = 0;
};

void sleepSeconds(double seconds);

// Polls `done()` every tenth of a second until it comes true or `seconds`
// of real time have passed (however long each poll takes on a busy
// machine); whether it came true.
template <typename Done> bool waitUntil(double seconds, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        sleepSeconds(0.1);
    }
}

// A trace being written, read a complete line at a time from where the last
// read ended, so that a wait over a long trace reads each record once.
class TraceReader {
public:
    explicit TraceReader(std::filesystem::path path) : path_(std::move(path)) {}
    // The complete records written since the last call; a line being
    // written is left for the next.
    std::vector<Json> next();

private:
    std::filesystem::path path_;
    std::streamoff offset_ = 0;
};

// Waits up to `seconds` for a record that `found` accepts; nullopt when none
// came. `found` sees each record once, in order.
template <typename Found>
std::optional<Json> waitForRecord(const std::filesystem::path& trace, double seconds, Found found) {
    TraceReader reader(trace);
    std::optional<Json> record;
    waitUntil(seconds, [&] {
        for (Json& r : reader.next())
            if (found(r)) {
                record = std::move(r);
                return true;
            }
        return false;
    });
    return record;
}

template <typename Done> WindowGeometry GameWindow::waitForGeometry(double seconds, Done done) const {
    WindowGeometry g;
    waitUntil(seconds, [&] { return done(g = geometry()); });
    return g;
}

} // namespace bwtest
