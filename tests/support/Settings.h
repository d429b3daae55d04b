// The settings store as the desktop's platforms open it: over settings.json
// in folder, or in memory when folder is empty.
#pragma once

#include "SettingsStore.h"
#include "backend/DesktopSettingsFile.h"

#include <memory>
#include <string>

namespace bwtest {

inline engine::SettingsStore settingsIn(const std::string& folder, engine::Observer* observer,
                                        backend::DesktopSettingsFile::ReadFunction read = nullptr) {
    if (folder.empty()) return engine::SettingsStore(nullptr, observer);
    return engine::SettingsStore(std::make_unique<backend::DesktopSettingsFile>(folder, read), observer);
}

} // namespace bwtest
