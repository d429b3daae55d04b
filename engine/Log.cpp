/*
 * Formats each log line into a fixed buffer on the stack, then hands the same text to standard
 * error, to an observer, or to both. A shared route pointer, read afresh for each line, decides
 * which, and while it is null only standard error is written. The current tag is shared too, as a
 * pointer whose text is not copied.
 */
#include "engine/Log.h"

#include "engine/Limits.h"
#include "engine/Observer.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

const LogRoute* route = nullptr;
constexpr const char* kEngineTag = "engine";
const char* currentTag = kEngineTag;

constexpr char kCutMarker[] = "...";

} // namespace

LogRoute::LogRoute(Observer* observer, bool toStderr)
    : observer_(observer), toStderr_(toStderr), installed_(route, this, "a log route") {}
LogRoute::~LogRoute() = default;

const char* logTag() { return currentTag; }
void setLogTag(const char* tag) { currentTag = tag ? tag : kEngineTag; }

void logLine(const char* tag, const char* format, ...) {
    char line[kLogLineCapacity];
    // No format is an empty line.
    int length = 0;
    line[0] = '\0';
    if (format) {
        va_list args;
        va_start(args, format);
        length = std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
    }
    if (length < 0) {
        std::snprintf(line, sizeof line, "(unprintable log line: %s)", format ? format : "");
        // Measured afresh, because this replacement text may itself have been cut to fit the
        // buffer.
        length = static_cast<int>(std::strlen(line));
    } else if (static_cast<std::size_t>(length) >= sizeof line) {
        // The marker's own terminator is copied too: with 1024 bytes, a longer line keeps its
        // first 1020 characters, then three dots and the null.
        std::memcpy(line + sizeof line - sizeof kCutMarker, kCutMarker, sizeof kCutMarker);
        length = static_cast<int>(sizeof line - 1);
    }
    const char* safeTag = tag ? tag : "";
    // One write per line, so lines from a crash handler or another stream
    // cannot interleave with it.
    if (!route || route->toStderr()) std::fprintf(stderr, "%s: %s\n", safeTag, line);
    if (route && route->observer())
        route->observer()->log(safeTag, std::string_view(line, static_cast<std::size_t>(length)));
}

} // namespace engine
