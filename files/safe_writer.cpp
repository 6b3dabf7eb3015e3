/*
 * Writes a file by filling a temporary file in the target's folder and then renaming it, so the
 * target holds either its old bytes or the whole new content. SafeFile owns the temporary's
 * descriptor and name: it is built, filled with write or writeAt, then finished by one commit
 * (rename over the target) or commitAsNew (rename to the first free name). Any failed write, flush
 * or rename removes the temporary before throwing, and the destructor removes it when no commit
 * succeeded. readFile reads a regular file, up to a byte limit.
 */
#include "files/safe_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "db/error.h"
#include "messages/messages.h"

namespace planora::files {

namespace fs = std::filesystem;

namespace {

// A bare name such as "out.csv" has an empty parent, so "." makes the temporary and the folder
// flush use the current folder.
fs::path folderOf(const fs::path& target) {
    const fs::path parent = target.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// The permissions a newly created file gets from the process's umask; mkostemp makes 0600.
mode_t newFileMode() {
    // The umask can only be read by setting it, so it is put back at once; with umask 022 the
    // result is 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The mode the new content takes: an existing regular file keeps its permission bits, and one the
// user may not write is refused (as root the system would let it pass, so the bits decide).
mode_t modeFor(const fs::path& target) {
    struct stat info {};
    // lstat does not follow links, so a link, a missing target or anything not regular gets the
    // new-file mode rather than the bits of whatever a link points to.
    if (::lstat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return newFileMode();
    }
    if ((info.st_mode & S_IWUSR) == 0) {
        throw Error(msg::outputReadOnly(target));
    }
    // Keeps the special bits as well as the permission bits, but not the file type.
    return info.st_mode & 07777;
}

// Gives the temporary file a name that must not exist yet; EEXIST when it does. A file system
// without the no-replace rename gets a hard link, which never replaces either.
int renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // Only these codes mean the no-replace rename is unsupported; any other, EEXIST included, goes
    // back to the caller.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        return errno;
    }
    // link fails with EEXIST when the name exists; once it succeeds, removing the temporary name
    // leaves the file under the new name alone.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    ::unlink(from.c_str());
    return 0;
}

void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;  // the rename is done; a folder that cannot be opened cannot be flushed either
    }
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

SafeFile::SafeFile(fs::path target, Purpose purpose) : target_(std::move(target)) {
    std::error_code ignored;
    // symlink_status does not follow a link, and a missing target leaves the error set and counts
    // as not a folder, so only a real folder is refused here.
    if (fs::is_directory(fs::symlink_status(target_, ignored))) {
        throw Error(msg::notARegularFile(target_));
    }
    const mode_t mode = purpose == Purpose::kReplace ? modeFor(target_) : newFileMode();
    const fs::path folder = folderOf(target_);
    // The temporary sits beside the target so the rename stays on one file system; "/data/out.csv"
    // gives the pattern "/data/~out.csv.XXXXXX".
    std::string pattern = (folder / ("~" + target_.filename().string() + ".XXXXXX")).string();
    // mkostemp replaces the X characters in place, so it needs a writable buffer ending in a null.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        throw Error(msg::cannotCreateTemporary(target_, errno));
    }
    temporary_ = name.data();
    ::fchmod(fd_, mode);
}

SafeFile::~SafeFile() {
    if (!committed_) {
        discard();
    }
}

void SafeFile::discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
    }
}

void SafeFile::write(std::string_view bytes) {
    // Appends at the running offset; writeAt leaves it alone, so writeAt(0, header) after writing
    // 10 bytes overwrites the start and the next write still goes at byte 10.
    writeAt(written_, bytes);
    written_ += bytes.size();
}

void SafeFile::writeAt(std::uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        // pwrite may write fewer bytes than asked; the loop goes on with the rest at the moved
        // offset.
        const ssize_t written =
            ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            // The temporary is removed before throwing, so a failed write leaves no partial file
            // behind.
            discard();
            throw Error(msg::cannotWriteFile(target_, error));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += static_cast<std::uint64_t>(written);
    }
}

void SafeFile::flush() {
    if (fd_ < 0) {
        throw Error(msg::cannotWriteFile(target_, EBADF));
    }
    // fsync puts the bytes on disk before a rename can point the name at them; an error from close
    // is reported as well.
    if (::fsync(fd_) != 0 || ::close(fd_) != 0) {
        const int error = errno;
        // Set to -1 first so discard does not close the descriptor a second time.
        fd_ = -1;
        discard();
        throw Error(msg::cannotWriteFile(target_, error));
    }
    fd_ = -1;
}

void SafeFile::commit() {
    flush();
    // rename replaces the target in one step, so a reader sees either the old or the new file.
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        discard();
        throw Error(msg::cannotReplaceFile(target_, error));
    }
    committed_ = true;
    // Flushing the folder makes the rename itself survive a crash.
    syncFolder(folderOf(target_));
}

fs::path SafeFile::commitAsNew(const std::function<fs::path(int)>& nameFor) {
    flush();
    // Names come from nameFor(1) up to nameFor(kMaxNewNames); only EEXIST moves on to the next
    // name, any other error ends the attempt.
    for (int attempt = 1; attempt <= kMaxNewNames; ++attempt) {
        const fs::path name = nameFor(attempt);
        const int error = renameNoReplace(temporary_, name);
        if (error == 0) {
            committed_ = true;
            syncFolder(folderOf(name));
            return name;
        }
        if (error != EEXIST) {
            discard();
            throw Error(msg::cannotWriteFile(name, error));
        }
    }
    discard();
    // Reached only when every name tried already existed.
    throw Error(msg::cannotWriteFile(target_, EEXIST));
}

void writeFileSafely(const fs::path& target, std::string_view bytes) {
    SafeFile file(target);
    file.write(bytes);
    file.commit();
}

std::string readFile(const fs::path& file, std::size_t maxBytes) {
    // Without O_NONBLOCK a named pipe would hold the open until someone writes into it.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        throw Error(msg::cannotReadFile(file, errno));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        throw Error(msg::cannotReadFile(file, error));
    }
    // Folders, devices and pipes are refused here, after the open, so the check and the read
    // concern the same file.
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        throw Error(msg::notARegularFile(file));
    }
    std::string bytes;
    char buffer[1 << 16];
    // At most maxBytes are read; a longer file is cut there without an error.
    while (bytes.size() < maxBytes) {
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, maxBytes - bytes.size()));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            throw Error(msg::cannotReadFile(file, error));
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

}  // namespace planora::files
