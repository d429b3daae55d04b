/*
 * Looks a name up in a map of shared configs before touching the disk; a miss is resolved through
 * the assets, read whole, parsed and stored. The map's own shared_ptr is one use, so both purges
 * know an idle entry by a use count of 1. A failed load stores nothing, so the next load of that
 * name tries again.
 */
#include "engine/ParticleFiles.h"

#include "engine/Assets.h"
#include "engine/Limits.h"
#include "engine/Log.h"
#include "engine/LoggedName.h"

#include <fstream>
#include <optional>

namespace engine {

namespace {

std::optional<std::string> readSmallFile(const std::string& path, std::string* error) {
    // Opened at its end, so that tellg() gives the size and the limit is checked before any memory
    // is taken.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        *error = "cannot open it";
        return std::nullopt;
    }
    std::streamoff size = in.tellg();
    if (size < 0 || size > kLargestParticleFileBytes) {
        *error = "not a readable file of sane size";
        return std::nullopt;
    }
    in.seekg(0);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!in.read(text.data(), size)) {
        *error = "cannot read it";
        return std::nullopt;
    }
    return text;
}

} // namespace

ParticleFiles::ParticleFiles(const Assets& assets) : assets_(assets) {}

std::shared_ptr<const ParticleConfig> ParticleFiles::load(const std::string& file) {
    if (auto it = files_.find(file); it != files_.end()) {
        // A hit renews the stamp too, so purgeStale() counts from the latest load, not the first.
        it->second.lastScreen = screens_;
        return it->second.config;
    }

    auto path = assets_.fullPath(file);
    if (!path || !assets_.exists(file)) {
        logLine(logTag(), "cannot load particle file \"%s\": %s", loggedName(file).c_str(),
                assets_.whyMissing(file).c_str());
        return nullptr;
    }
    std::string error;
    auto text = readSmallFile(*path, &error);
    std::optional<ParticleConfig> config;
    if (text) config = parseParticleConfig(*text, &error);
    if (!config) {
        logLine(logTag(), "cannot load particle file \"%s\": %s", file.c_str(), error.c_str());
        return nullptr;
    }
    auto shared = std::make_shared<const ParticleConfig>(std::move(*config));
    files_[file] = {shared, screens_};
    return shared;
}

void ParticleFiles::purgeUnused() {
    std::erase_if(files_, [](const auto& entry) { return entry.second.config.use_count() == 1; });
}

void ParticleFiles::purgeStale(unsigned screensKept) {
    ++screens_;
    std::erase_if(files_, [this, screensKept](const auto& entry) {
        // With screensKept 2, an idle file last loaded at count 5 stays at 6 and 7 and goes at 8.
        return entry.second.config.use_count() == 1 && screens_ - entry.second.lastScreen > screensKept;
    });
}

} // namespace engine
