#include "engine/Assets.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace engine {

namespace {

// A name is safe when it stays inside the asset folder: relative, and no
// component steps up. Backslashes count as separators too, so a name written
// on another system cannot sneak a ".." past us.
bool isSafeAssetName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
    if (name.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

} // namespace

std::optional<std::string> Assets::fullPath(const std::string& file) const {
    if (!isSafeAssetName(file)) return std::nullopt;
    if (root_.empty()) return file;
    if (root_.back() == '/') return root_ + file;
    return root_ + "/" + file;
}

bool Assets::exists(const std::string& file) const {
    auto path = fullPath(file);
    if (!path) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(*path, ec);
}

std::string Assets::whyMissing(const std::string& file) const {
    std::error_code ec;
    if (auto path = fullPath(file); path && std::filesystem::exists(*path, ec)) return kNotRegular;
    return "no such file in " + root_;
}

} // namespace engine
