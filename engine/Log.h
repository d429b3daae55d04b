// The platform log: one formatted line with a tag. On the desktop it goes to
// standard error; every line is also reported to the observer.
#pragma once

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

// Where log lines are reported besides standard error (nullptr: nowhere).
void setLogObserver(Observer* observer);
// Silences standard error, for tools that only want the trace.
void setLogToStderr(bool enabled);

} // namespace engine
