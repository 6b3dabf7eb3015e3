// The stamp of a file's content, to find out whether someone else rewrote it.
#include "files/file_stamp.h"

#include <functional>
#include <optional>
#include <string_view>

#include <sys/stat.h>

#include "db/error.h"
#include "files/safe_writer.h"

namespace planora::files {

namespace {

constexpr int kReadAttempts = 3;

// The stamp without its hash, from the file's metadata.
std::optional<FileStamp> metadataOf(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        return std::nullopt;
    }
    FileStamp stamp;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    stamp.modifiedNs =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return stamp;
}

std::size_t hashOf(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes);
}

}  // namespace

StampedContent readFileStamped(const std::filesystem::path& file) {
    // The metadata taken before and after the read agree unless the file changed meanwhile;
    // then the read is done again, and a stamp that still disagrees only makes a later check
    // find the file changed.
    StampedContent read;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        const std::optional<FileStamp> before = metadataOf(file);
        read.bytes = readFile(file);
        const std::optional<FileStamp> after = metadataOf(file);
        read.stamp = before.value_or(FileStamp{});
        if (before && before == after) {
            break;
        }
    }
    read.stamp.hash = hashOf(read.bytes);
    return read;
}

FileStamp stampAfterWrite(const std::filesystem::path& file, const std::string& bytes) {
    FileStamp stamp = metadataOf(file).value_or(FileStamp{});
    stamp.hash = hashOf(bytes);
    return stamp;
}

bool unchangedSince(const std::filesystem::path& file, const FileStamp& stamp) {
    std::optional<FileStamp> now = metadataOf(file);
    if (!now) {
        return false;
    }
    now->hash = stamp.hash;
    if (*now != stamp) {
        return false;
    }
    try {
        return hashOf(readFile(file)) == stamp.hash;
    } catch (const Error&) {
        return false;
    }
}

}  // namespace planora::files
