// Parsed particle files, shared by file name. A file is read and parsed
// once while some effect uses it, and kept as the image cache keeps its
// pictures: for a few screen changes after the last screen that loaded it.
#pragma once

#include "engine/ParticleConfig.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace engine {

class Assets;

class ParticleFiles {
public:
    // The assets outlive the files.
    explicit ParticleFiles(const Assets& assets);
    ParticleFiles(const ParticleFiles&) = delete;
    ParticleFiles& operator=(const ParticleFiles&) = delete;

    // nullptr (with one log line) when the file cannot be read.
    std::shared_ptr<const ParticleConfig> load(const std::string& file);

    // Releases every file that no effect holds.
    void purgeUnused();
    // One more screen released: releases what no effect holds and no screen
    // loaded within the last `screensKept` screen changes.
    void purgeStale(unsigned screensKept);

    std::size_t fileCount() const { return files_.size(); }

private:
    struct Kept {
        std::shared_ptr<const ParticleConfig> config;
        unsigned lastScreen = 0; // the screen count when last loaded
    };

    const Assets& assets_;
    std::map<std::string, Kept> files_;
    unsigned screens_ = 0;
};

} // namespace engine
