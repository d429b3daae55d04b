// The platform log: one formatted line with a tag. On the desktop it goes to
// standard error; every line is also reported to the observer.
#pragma once

#include <string_view>

namespace engine {

class Observer;

inline constexpr const char* kGameLogTag = "Bramblewick";

void logLine(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The game's own lines, under the tag "Bramblewick".
#define BW_LOG(...) ::engine::logLine(::engine::kGameLogTag, __VA_ARGS__)

// Where log lines are reported besides standard error (nullptr: nowhere).
void setLogObserver(Observer* observer);
// Silences standard error, for tools that only want the trace.
void setLogToStderr(bool enabled);

} // namespace engine
