#include "XServer.h"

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

} // namespace bwtest
