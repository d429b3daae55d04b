/*
 * Picks a base folder from the two values it is given, adds the game's folder and makes each level
 * that is missing, reporting failure through an empty result.
 */
#include "app/DataFolder.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr const char* kGameFolder = "Bramblewick";

bool usable(const char* value) { return value && value[0] == '/'; }

// Makes every missing folder of path (absolute), each with mode 0700, and
// leaves the ones there as they are.
bool makeFolders(const std::string& path, std::string* why) {
    // For /home/a the prefixes are /home and then /home/a, where end is npos and substr takes the
    // whole path.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string prefix = path.substr(0, end);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            *why = "cannot make " + prefix + ": " + std::strerror(errno);
            return false;
        }
        // mkdir says EEXIST for a plain file too, so stat has to confirm a folder; it follows
        // links.
        struct stat info {};
        if (::stat(prefix.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            *why = prefix + " is not a folder";
            return false;
        }
        if (end == std::string::npos) return true;
    }
}

} // namespace

std::string userDataFolder(const char* xdgDataHome, const char* home, std::string* why) {
    std::string folder;
    if (usable(xdgDataHome))
        folder = xdgDataHome;
    else if (usable(home))
        folder = std::string(home) + "/.local/share";
    else {
        *why = "neither XDG_DATA_HOME nor HOME names an absolute folder";
        return {};
    }
    // The root's own slash stays, and the next line then adds none: "/" gives "/Bramblewick".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    folder += std::string(folder == "/" ? "" : "/") + kGameFolder;
    if (!makeFolders(folder, why)) return {};
    return folder + "/";
}
