// libFuzzer target: any bytes as a harness script. The reader refuses a bad
// script with one "FILE:LINE: message" line, or gives commands within the
// limits it promises, so that no script can hang the game or flood it.
#include "app/HarnessLimits.h"
#include "app/ScriptReader.h"
#include "engine/ViewInput.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ScriptReadResult result = ScriptReader::read(text, "fuzz.txt");
    if (!result.script) {
        if (result.error.rfind("fuzz.txt:", 0) != 0) std::abort();
        // One line, and a short one: messages quote at most a few words.
        if (result.error.find('\n') != std::string::npos || result.error.size() > 400) std::abort();
        return 0;
    }
    const double maxFrames = harness::kLongestWaitSeconds * 60;
    std::int64_t total = 0;
    const float mostZoom = engine::wheelZoomFactor(harness::kMostWheelSteps);
    for (const ScriptCommand& cmd : result.script->commands) {
        if (cmd.line < 1) std::abort();
        // A command's frames, factor and key share one place: each is read
        // only for its own kind.
        if (cmd.kind == CommandKind::Wait) {
            total += cmd.frames;
            if (cmd.frames < 0 || static_cast<double>(cmd.frames) > maxFrames) std::abort();
        }
        if (cmd.kind == CommandKind::Wheel &&
            (!std::isfinite(cmd.factor) || cmd.factor < 1 / mostZoom * 0.999f ||
             cmd.factor > mostZoom * 1.001f))
            std::abort();
        if (!std::isfinite(cmd.point.x) || !std::isfinite(cmd.point.y)) std::abort();
        if (std::fabs(cmd.point.x) > harness::kLargestCoordinate ||
            std::fabs(cmd.point.y) > harness::kLargestCoordinate)
            std::abort();
        if ((cmd.kind == CommandKind::TapNode || cmd.kind == CommandKind::Snapshot) &&
            result.script->textOf(cmd).size() > harness::kLongestScriptLine)
            std::abort();
    }
    // However it is made up, a script cannot keep the game busy for days.
    if (total > harness::kMostScriptFrames) std::abort();
    return 0;
}
