// Reading the other records of a trace: what came after a screen's build,
// the sound, the advertisements, the screens built.
#pragma once

#include "tests/support/Harness.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bwtest {

// The records of one kind (every record, when ev is empty) from the n-th
// (from 0) build of a screen on.
std::vector<Json> sinceBuild(const RunResult& r, std::string_view screen, int n = 0,
                             std::string_view ev = {});

// A record that did something to the sound, as short words: "effect
// Hints.wav", "effects stop", "music play Start.mp3 loop", "music stop";
// without the music's file and loop, "music play". Nothing for any other
// record.
std::optional<std::string> soundWord(const Json& record, bool musicFile = true);
// The words of every sound record from a frame on, in trace order.
std::vector<std::string> soundEvents(const RunResult& r, int fromFrame = 0);

// How many times an effect was played.
int countEffects(const RunResult& r, std::string_view file);
// How many of the game's own log lines say exactly this.
int countLogs(const RunResult& r, std::string_view text);
// The store's `set` records.
std::vector<Json> storeSets(const RunResult& r);
// Interstitial advertisements asked for, of one network or of any.
int interstitials(const RunResult& r, std::string_view network = {});
// The screens built, in order.
std::vector<std::string> screenNames(const RunResult& r);

int lineCount(std::string_view text);

} // namespace bwtest
