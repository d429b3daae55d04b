/*
 * Resolves the path of the running binary, derives two possible asset folders from it and takes
 * the first that exists on disk.
 */
#include "app/AssetFolder.h"

std::vector<std::filesystem::path> assetFolderCandidates(const std::filesystem::path& binary) {
    const std::filesystem::path dir = binary.parent_path();
    // For /opt/bin/game these are /opt/bin/assets and /opt/share/bramblewick/assets; the
    // normalising works on the text alone, so neither folder has to exist.
    return {dir / "assets", (dir / ".." / "share" / "bramblewick" / "assets").lexically_normal()};
}

std::optional<std::string> findAssetFolder(const std::filesystem::path& binary, std::string* error) {
    const std::vector<std::filesystem::path> candidates = assetFolderCandidates(binary);
    std::string looked;
    for (const std::filesystem::path& folder : candidates) {
        std::error_code ec;
        // With an error code passed in, a missing or unreadable folder does not throw but counts
        // as no folder.
        if (std::filesystem::is_directory(folder, ec)) return folder.string();
        looked += (looked.empty() ? "" : " nor ") + folder.string();
    }
    if (error) *error = "no asset folder: neither " + looked + " is a folder; give one with --assets DIR";
    return std::nullopt;
}

std::filesystem::path runningBinary(const char* argv0) {
    std::error_code error;
#if defined(__EMSCRIPTEN__)
    // Under node /proc/self/exe is node itself; argv[0] is the game's script.
    std::filesystem::path exe;
    error = std::make_error_code(std::errc::not_supported);
#else
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
#endif
    // A relative argv0 is taken from the current folder, so this has to run before anything
    // changes that.
    if (error) exe = std::filesystem::weakly_canonical(std::filesystem::absolute(argv0, error), error);
    return exe;
}
