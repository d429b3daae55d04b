/*
 * Tells whether two names lead to one file by asking the system for device and inode. A lookup
 * that fails gives nothing, and sameFile then answers false.
 */
#include "app/RunFiles.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

FileIdentity identityOf(const struct stat& info) {
    FileIdentity id;
    id.device = info.st_dev;
    id.inode = info.st_ino;
    id.characterDevice = S_ISCHR(info.st_mode);
    id.regular = S_ISREG(info.st_mode);
    return id;
}

} // namespace

std::optional<FileIdentity> fileIdentity(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return std::nullopt;
    return identityOf(info);
}

std::optional<FileIdentity> fileIdentity(const std::string& path) {
    if (path.empty()) return std::nullopt;
    if (path == "-") return fileIdentity(STDOUT_FILENO);
    // stat, not open: a FIFO is known without waiting for its reader.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return std::nullopt;
    return identityOf(info);
}

bool sameFile(const std::string& a, const std::string& b) {
    const std::optional<FileIdentity> first = fileIdentity(a), second = fileIdentity(b);
    // Looking at one side's characterDevice is enough: an equal device and inode mean both names
    // reached the same file.
    return first && second && *first == *second && !first->characterDevice;
}
