// The settings file in a browser: the text of "settings.json" kept in the
// page's local storage under one key. The storage replaces an item whole or
// not at all, so a save cut short (a closed tab, a full store) leaves the old
// text; it outlives a reload and a closed tab, as a file does.
#pragma once

#include "engine/SettingsFile.h"

#include <string>

namespace backend::web {

class WebSettingsFile : public engine::SettingsFile {
public:
    // The key of the item; "bramblewick/settings.json" by default.
    explicit WebSettingsFile(std::string key = "bramblewick/settings.json");

    const std::string& path() const override { return path_; }
    ReadResult read(std::size_t limit) override;
    bool replace(const std::string& text, std::string* error) override;
    // Moved to the key with ".corrupt" after it.
    std::string keepAside() override;

private:
    std::string key_;
    std::string path_;
};

} // namespace backend::web
