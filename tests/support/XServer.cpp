#include "tests/support/XServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>
#include <vector>

// Last: Xlib's macros (None, True, Status...) stay out of the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace bwtest {

namespace {

constexpr int kStartSeconds = 20;

// Xvfb and the window manager talk on their own; the tests' output stays the tests'.
void quiet() {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0) return;
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    close(null);
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

XServer::XServer(bool withWindowManager, const std::string& screen) {
    // Mesa's software OpenGL rasterises on a thread a core; those threads
    // end as the renderer goes, and on a busy machine one may still be
    // ending when the leak checker stops the process's threads at exit,
    // which crashes the checker itself. Drawn on the calling thread, the
    // pictures are the same and no thread is left to race.
    setenv("LP_NUM_THREADS", "0", 0);
    int fds[2];
    if (pipe(fds) != 0) {
        why_ = "no pipe";
        return;
    }
    xvfb_ = fork();
    if (xvfb_ == 0) {
        close(fds[0]);
        quiet();
        const std::string fd = std::to_string(fds[1]);
        // -noreset: the root window keeps what a test set on it (a work area)
        // when the last client leaves.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the display's number once it takes connections.
    std::string number;
    pollfd reader{fds[0], POLLIN, 0};
    while (xvfb_ > 0 && poll(&reader, 1, kStartSeconds * 1000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        why_ = "Xvfb did not start (is it installed?)";
        return;
    }
    display_ = ":" + number;
    if (!withWindowManager) return;

    // openbox runs its start-up command once it manages the screen.
    const std::filesystem::path ready =
        std::filesystem::temp_directory_path() / ("bw-wm-ready-" + std::to_string(getpid()) + "-" + number);
    std::filesystem::remove(ready);
    // Made before the fork: after it only exec is safe.
    std::vector<std::string> vars = {"DISPLAY=" + display_};
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("DISPLAY=", 0) != 0) vars.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& v : vars)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    const std::string startup = "touch " + ready.string();
    const char* argv[] = {"openbox", "--startup", startup.c_str(), nullptr};
    windowManager_ = fork();
    if (windowManager_ == 0) {
        quiet();
        execvpe("openbox", const_cast<char* const*>(argv), envp.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
    while (!std::filesystem::exists(ready) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!std::filesystem::exists(ready)) {
        why_ = "openbox did not start (is it installed?)";
        display_.clear();
    }
    std::filesystem::remove(ready);
}

XServer::~XServer() {
    stop(windowManager_);
    stop(xvfb_);
}

std::string XServer::run(const std::string& command, int* status) const {
    const std::string line = "DISPLAY=" + display_ + " " + command;
    FILE* pipe = popen(line.c_str(), "r");
    std::string out;
    if (!pipe) {
        if (status) *status = -1;
        return out;
    }
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe))
        out += buffer.data();
    const int result = pclose(pipe);
    if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return out;
}

WindowGeometry XServer::workArea() const {
    const std::string text = run("xprop -root _NET_WORKAREA 2>/dev/null");
    const auto at = text.find('=');
    WindowGeometry area;
    // One rectangle a desktop; the first is the one shown.
    if (at != std::string::npos && std::sscanf(text.c_str() + at + 1, " %d, %d, %d, %d", &area.x, &area.y,
                                               &area.width, &area.height) != 4)
        area = {};
    return area;
}

Panel::Panel(const XServer& x, Edge edge, int thickness) {
    display_ = XOpenDisplay(x.display().c_str());
    if (!display_) {
        why_ = "cannot open display " + x.display();
        return;
    }
    const int screen = DefaultScreen(display_);
    const int width = DisplayWidth(display_, screen), height = DisplayHeight(display_, screen);
    const bool top = edge == Edge::Top;
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, top ? 0 : height - thickness,
                                  static_cast<unsigned>(width), static_cast<unsigned>(thickness), 0, 0, 0);
    Atom dock = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&dock), 1);
    // left, right, top, bottom; then each one's span along its edge.
    long strut[12] = {};
    strut[top ? 2 : 3] = thickness;
    strut[top ? 9 : 11] = width - 1;
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(strut), 12);
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(strut), 4);
    XMapWindow(display_, window_);
    XSync(display_, False);
}

Panel::~Panel() {
    if (!display_) return;
    if (window_) XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}

} // namespace bwtest
