// The platform log: one formatted line with a tag. On the desktop it goes to
// standard error; every line is also reported to the observer.
#pragma once

#include "engine/Installed.h"

#include <string_view>

namespace engine {

class Observer;

void logLine(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The tag of the application's own lines and of the engine's: the one the
// application gives when it is made (Application), "engine" before that.
const char* logTag();
// The caller keeps tag alive while it is the tag; nullptr gives "engine" back.
void setLogTag(const char* tag);
// The application's own lines, under its tag.
#define BW_LOG(...) ::engine::logLine(::engine::logTag(), __VA_ARGS__)

// Where log lines go for as long as it lives: to the observer (nullptr:
// nowhere) and, unless toStderr is false (tools that only want the trace),
// to standard error. One route at a time: a second while one lives is
// refused (std::logic_error). Without one, lines go to standard error only.
class LogRoute {
public:
    explicit LogRoute(Observer* observer, bool toStderr = true);
    ~LogRoute();
    LogRoute(const LogRoute&) = delete;
    LogRoute& operator=(const LogRoute&) = delete;

    Observer* observer() const { return observer_; }
    bool toStderr() const { return toStderr_; }

private:
    Observer* observer_;
    bool toStderr_;
    Installed<const LogRoute> installed_;
};

} // namespace engine
