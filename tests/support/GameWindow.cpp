#include "tests/support/GameWindow.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bwtest {

namespace {

int intAfter(const std::string& text, const std::string& key) {
    const auto at = text.find(key + "=");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size() + 1);
}

// The first word after `label`: a window's id in xwininfo's output.
std::string wordAfter(const std::string& text, const std::string& label) {
    const auto at = text.find(label);
    if (at == std::string::npos) return {};
    const auto start = text.find_first_not_of(' ', at + label.size());
    if (start == std::string::npos) return {};
    return text.substr(start, text.find_first_of(" \n", start) - start);
}

int intAfterLabel(const std::string& text, const std::string& label) {
    const auto at = text.find(label);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

// The game started for this window: a child of this process whose command
// line names the window's own trace; 0 while there is none.
int gameProcess(const std::filesystem::path& trace) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // pid (comm) state ppid: the name may hold spaces, but not ") ".
        const std::string text = readFile(entry.path() / "stat");
        const auto close = text.rfind(") ");
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        std::string state;
        int parent = 0;
        if (!(rest >> state >> parent) || parent != getpid()) continue;
        if (readFile(entry.path() / "cmdline").find(trace.string()) != std::string::npos)
            return std::atoi(name.c_str());
    }
    return 0;
}

} // namespace

void sleepSeconds(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

std::vector<Json> TraceReader::next() {
    std::vector<Json> records;
    std::ifstream in(path_, std::ios::binary);
    if (!in || !in.seekg(offset_)) return records;
    std::string line;
    // A line without its newline is still being written.
    while (std::getline(in, line) && !in.eof()) {
        offset_ += static_cast<std::streamoff>(line.size()) + 1;
        Json record = Json::parse(line, nullptr, false);
        if (record.is_object()) records.push_back(std::move(record));
    }
    return records;
}

GameWindow::GameWindow(const XServer& x, Harness& h, const std::vector<std::string>& extraArgs)
    : x_(x), tracePath_(h.tracePath()) {
    h.setEnv("DISPLAY", x.display());
    h.unsetEnv("WAYLAND_DISPLAY");
    h.unsetEnv("SDL_VIDEODRIVER");
    h.setEnv("SDL_AUDIODRIVER", "dummy");
    // The X client libraries and the OpenGL driver keep what they allocate
    // to the end of the process: not this game's leaks.
    h.setEnv("ASAN_OPTIONS", "detect_leaks=0");
    {
        std::ofstream script(h.scriptPath());
        for (int i = 0; i < 400; ++i)
            script << "wait 0.5\ndump\nnodes\n";
    }
    std::vector<std::string> args = {"--assets",   BW_ASSETS,
                                     "--trace",    h.tracePath().string(),
                                     "--script",   h.scriptPath().string(),
                                     "--data-dir", (h.dir() / "data").string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    game_ = std::thread([this, &h, args] {
        result_ = h.runRaw(args);
        ended_ = true;
    });
    // Known at once, so that the game can be ended without a window.
    waitUntil(kWindowSeconds, [&] { return ended_ || (pid_ = gameProcess(h.tracePath())) > 0; });
    // One search at a time: xdotool's own search gives up on an X error
    // when a window it looks at goes away meanwhile (BadWindow). The game's
    // window is the one mapped with its title.
    waitUntil(kWindowSeconds, [&] {
        id_ = std::atoi(
            x.run("xdotool search --onlyvisible --name '^Bramblewick$' 2>/dev/null | head -n 1").c_str());
        return ended_ || id_ > 0;
    });
}

void GameWindow::quit() const {
    if (!ended_ && pid_ > 0) kill(pid_, SIGTERM);
}

GameWindow::~GameWindow() {
    if (!ended_ && pid_ > 0) kill(pid_, SIGTERM);
    if (game_.joinable()) game_.join();
}

WindowGeometry GameWindow::geometry() const {
    const std::string shell = x_.run("xdotool getwindowgeometry --shell " + idText() + " 2>/dev/null");
    return {intAfter(shell, "X"), intAfter(shell, "Y"), intAfter(shell, "WIDTH"), intAfter(shell, "HEIGHT")};
}

WindowGeometry GameWindow::frame() const {
    std::string id = idText();
    // A window manager may nest the client a level or two deep.
    for (int depth = 0; depth < 4; ++depth) {
        const std::string tree = x_.run("xwininfo -tree -id " + id + " 2>/dev/null");
        const std::string root = wordAfter(tree, "Root window id:");
        const std::string parent = wordAfter(tree, "Parent window id:");
        if (root.empty() || parent.empty()) return {};
        if (parent == root) break;
        id = parent;
    }
    const std::string info = x_.run("xwininfo -id " + id + " 2>/dev/null");
    const int border = intAfterLabel(info, "Border width:");
    if (border < 0) return {};
    // xwininfo's absolute corner is inside the border.
    return {intAfterLabel(info, "Absolute upper-left X:") - border,
            intAfterLabel(info, "Absolute upper-left Y:") - border,
            intAfterLabel(info, "Width:") + 2 * border, intAfterLabel(info, "Height:") + 2 * border};
}

bool GameWindow::viewable() const {
    return x_.run("xwininfo -id " + idText() + " 2>/dev/null").find("Map State: IsViewable") !=
           std::string::npos;
}

bool GameWindow::fullscreen() const {
    return x_.run("xprop -id " + idText() + " _NET_WM_STATE").find("_NET_WM_STATE_FULLSCREEN") !=
           std::string::npos;
}

bool GameWindow::waitForFrames(int frames, double seconds) const {
    TraceReader reader(tracePath_);
    const std::vector<Json> before = reader.next();
    const int from = before.empty() ? -1 : before.back().value("frame", -1);
    return waitUntil(seconds, [&] {
        for (const Json& r : reader.next())
            if (r.value("frame", -1) >= from + frames) return true;
        return false;
    });
}

std::optional<Json> GameWindow::waitForScreen(const std::string& name, double seconds) const {
    return waitForRecord(tracePath_, seconds, [&](const Json& r) {
        return r.value("ev", "") == "state" && r.value("screen", "") == name && !r.value("fading", true) &&
               r.value("touchEnabled", false);
    });
}

bool GameWindow::waitForExit(double seconds) {
    if (!waitUntil(seconds, [&] { return ended_.load(); })) return false;
    game_.join();
    return true;
}

} // namespace bwtest
