/*
 * Runs command lines or scripts through a harness and checks that each one is refused. The
 * overload for bare argument lists wraps them as cases and passes them to the first one; scripts
 * have their own loop. The checks are EXPECTs, so a failing case is reported and the remaining
 * ones still run.
 */
#include "tests/support/Refusals.h"

#include "tests/support/Trace.h"

#include <gtest/gtest.h>

namespace bwtest {

void expectRefused(Harness& h, std::span<const RefusedCommandLine> cases,
                   const std::function<void(const RunResult&)>& more) {
    for (const RefusedCommandLine& c : cases) {
        std::string shown;
        for (const auto& a : c.args)
            shown += a + " ";
        SCOPED_TRACE(shown);
        const RunResult r = h.runRaw(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(lineCount(r.stderrText), 1) << r.stderrText;
        // An empty `says` skips only the text check; the status and the single line are still
        // required.
        if (!c.says.empty()) {
            EXPECT_NE(r.stderrText.find(c.says), std::string::npos) << r.stderrText;
        }
        if (more) more(r);
    }
}

void expectRefused(Harness& h, std::span<const std::vector<std::string>> commandLines,
                   const std::function<void(const RunResult&)>& more) {
    std::vector<RefusedCommandLine> cases;
    for (const auto& args : commandLines)
        cases.push_back({args, ""});
    expectRefused(h, cases, more);
}

void expectRefused(Harness& h, std::span<const RefusedScript> cases) {
    for (const RefusedScript& c : cases) {
        SCOPED_TRACE(c.script.substr(0, 40));
        const RunResult r = h.run(c.script);
        EXPECT_EQ(r.status, 2);
        const std::string where =
            h.scriptPath().string() + (c.line > 0 ? ":" + std::to_string(c.line) + ": " : ": ");
        // rfind from position 0 matches only at the very start.
        EXPECT_EQ(r.stderrText.rfind(where, 0), 0u) << r.stderrText.substr(0, 300);
        EXPECT_NE(r.stderrText.find(c.says), std::string::npos) << r.stderrText.substr(0, 300);
        EXPECT_EQ(lineCount(r.stderrText), 1);
        EXPECT_TRUE(r.trace.empty()) << "the game must not start";
    }
}

} // namespace bwtest
