// Tells whether a file still holds the content that was read from it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace planora::files {

// One content of a file: which file it is, its size, its modification time and a hash of its
// bytes. A file rewritten or replaced since has another stamp.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::size_t hash = 0;

    bool operator==(const FileStamp&) const = default;
};

struct StampedContent {
    std::string bytes;
    FileStamp stamp;
};

// The bytes of a regular file with their stamp; throws planora::Error as readFile does.
StampedContent readFileStamped(const std::filesystem::path& file);

// The stamp a file has now, when it holds `bytes` (just written there).
FileStamp stampAfterWrite(const std::filesystem::path& file, const std::string& bytes);

// True when the file is still the one of the stamp, with the same bytes; false too when it is
// gone or cannot be read.
bool unchangedSince(const std::filesystem::path& file, const FileStamp& stamp);

}  // namespace planora::files
