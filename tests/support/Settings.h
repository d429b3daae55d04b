// The settings store as the desktop's platforms open it: over settings.json
// in folder, or in memory when folder is empty.
#pragma once

#include "backends/desktop/DesktopSettingsFile.h"
#include "engine/SettingsStore.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace bwtest {

inline engine::SettingsStore settingsIn(const std::string& folder, engine::Observer* observer,
                                        backend::DesktopSettingsFile::ReadFunction read = nullptr) {
    if (folder.empty()) return engine::SettingsStore(nullptr, observer);
    return engine::SettingsStore(std::make_unique<backend::DesktopSettingsFile>(folder, read), observer);
}

// The names of the files in a folder, sorted: what a save left beside
// settings.json.
inline std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace bwtest
