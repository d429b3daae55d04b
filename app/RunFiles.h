// The files a run reads and writes, known by their device and inode rather
// than their names, so that no name (a link, /dev/stdout, /proc/self/fd/1,
// standard output redirected into a file) lets one of them be written over
// another. "-" stands for standard output, as for --trace and --record.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool characterDevice = false; // a terminal, /dev/null: takes any writers
    bool regular = false;
    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode;
    }
};

// Nothing when no file is there (yet), or for an empty name.
std::optional<FileIdentity> fileIdentity(const std::string& path);
// The file behind an open descriptor.
std::optional<FileIdentity> fileIdentity(int fd);

// Whether writing one would spoil the other: the same file, and not a
// character device (a terminal or /dev/null takes both without loss).
bool sameFile(const std::string& a, const std::string& b);
