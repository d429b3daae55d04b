// Command lines and scripts that the game refuses before it starts: status
// 2 and one line on standard error.
#pragma once

#include "tests/support/Harness.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace bwtest {

struct RefusedCommandLine {
    std::vector<std::string> args;
    std::string says; // a part of the line; empty: anything
};

// Runs each command line as it is; each ends with status 2 and one line on
// standard error that holds what it says. `more` checks the rest of each run.
void expectRefused(Harness& h, std::span<const RefusedCommandLine> cases,
                   const std::function<void(const RunResult&)>& more = {});
// The same for command lines whatever their line says.
void expectRefused(Harness& h, std::span<const std::vector<std::string>> commandLines,
                   const std::function<void(const RunResult&)>& more = {});

struct RefusedScript {
    std::string script;
    int line; // the line named, from 1; 0: none
    std::string says;
};

// Runs each script headless; each is refused before the game starts: status
// 2, no trace, and one line on standard error that starts with
// "SCRIPT:LINE: " ("SCRIPT: " for line 0) and holds what it says.
void expectRefused(Harness& h, std::span<const RefusedScript> cases);

} // namespace bwtest
