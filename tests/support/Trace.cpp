/*
 * Filters and counts over the records of a finished run's trace, which is read and never changed.
 * Most helpers pick records by their `ev` kind and then look at one field; soundEvents puts every
 * record through soundWord and keeps those that give a word. Fields read with at() must be
 * present, while value() supplies a default.
 */
#include "tests/support/Trace.h"

#include "tests/support/Nodes.h"

#include <algorithm>

namespace bwtest {

std::vector<Json> sinceBuild(const RunResult& r, std::string_view screen, int n, std::string_view ev) {
    std::vector<Json> out;
    // -1 means no build yet, so the first build brings it to 0. It is raised before the test
    // below, so the n-th build's own record is included; with too few builds the result is empty.
    int seen = -1;
    for (const Json& rec : r.trace) {
        if (rec.value("ev", "") == "screen" && rec.value("name", "") == screen) ++seen;
        if (seen >= n && (ev.empty() || rec.value("ev", "") == ev)) out.push_back(rec);
    }
    return out;
}

std::optional<std::string> soundWord(const Json& rec, bool musicFile) {
    const std::string ev = rec.at("ev");
    if (ev == "effect") return "effect " + rec.at("file").get<std::string>();
    if (ev == "effects") return "effects " + rec.at("op").get<std::string>();
    if (ev != "music") return std::nullopt;
    std::string word = "music " + rec.at("op").get<std::string>();
    // musicFile shortens music words only; an effect keeps its file either way.
    if (!musicFile) return word;
    if (rec.contains("file")) word += " " + rec.at("file").get<std::string>();
    if (rec.value("loop", false)) word += " loop";
    return word;
}

std::vector<std::string> soundEvents(const RunResult& r, int fromFrame) {
    std::vector<std::string> out;
    for (const Json& rec : r.trace) {
        if (rec.at("frame").get<int>() < fromFrame) continue;
        if (auto word = soundWord(rec)) out.push_back(*word);
    }
    return out;
}

int countEffects(const RunResult& r, std::string_view file) {
    int n = 0;
    for (const Json& e : r.all("effect"))
        if (e.at("file") == std::string(file)) ++n;
    return n;
}

int countLogs(const RunResult& r, std::string_view text) {
    const auto lines = r.logTexts("Bramblewick");
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

std::vector<Json> storeSets(const RunResult& r) {
    std::vector<Json> out;
    for (const Json& s : r.all("store"))
        if (s.at("op") == "set") out.push_back(s);
    return out;
}

int interstitials(const RunResult& r, std::string_view network) {
    int n = 0;
    // The && yields 0 or 1 to add. `network` is read only from a showInterstitial record, and only
    // when a network was given.
    for (const Json& ad : r.all("ad"))
        n += ad.at("call") == "showInterstitial" &&
             (network.empty() || ad.at("network") == std::string(network));
    return n;
}

std::vector<std::string> screenNames(const RunResult& r) { return namesOf(r.all("screen")); }

// Counts newlines, so text after the last one is not counted: "a\nb" gives 1.
int lineCount(std::string_view text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

} // namespace bwtest
