#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

namespace planora::files {

// A new content for a file, written so that a reader never sees a half-written file and a
// failure never damages the old one: the bytes go to a temporary file of a unique name, created
// exclusively in the target's folder (it never follows a link nor reuses another run's file),
// which is flushed to disk and then renamed over the target; the folder is flushed too. Several
// workstations and several runs may write the same target at once: the last rename wins whole.
//
// A target that exists keeps its permission bits; one without the user's write permission is
// not replaced (the constructor throws). Until commit() the target is untouched; a SafeFile
// destroyed without commit() removes its temporary file. Failures throw planora::Error naming the
// file and the system's reason.
class SafeFile {
  public:
    // What the content becomes: the new content of target (commit()), or a file of a name not
    // yet taken (commitAsNew()), which replaces nothing and so takes the umask's permissions.
    enum class Purpose { kReplace, kNewFile };

    explicit SafeFile(std::filesystem::path target, Purpose purpose = Purpose::kReplace);
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    void write(std::string_view bytes);
    // The bytes at a given place of the temporary file, for formats whose early parts are
    // known only at the end (an index, a table of contents); the file grows as needed. It does
    // not move the place where write() goes on.
    void writeAt(std::uint64_t offset, std::string_view bytes);
    // Flushes the temporary file, renames it over the target and flushes the folder.
    void commit();
    // Instead of commit(), for files that must never replace another: the content takes the
    // first of nameFor(1), nameFor(2), ... that does not exist, each tried by an exclusive
    // rename, so that writers at once get names of their own. The names must lie in the
    // target's folder. Returns the name taken.
    std::filesystem::path commitAsNew(const std::function<std::filesystem::path(int)>& nameFor);

    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& temporary() const { return temporary_; }

  private:
    static constexpr int kMaxNewNames = 10000;

    void flush();
    void discard() noexcept;

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    std::uint64_t written_ = 0;  // where write() goes on
    bool committed_ = false;
};

// The whole content at once.
void writeFileSafely(const std::filesystem::path& target, std::string_view bytes);

// The bytes of a regular file, or its first maxBytes; throws planora::Error naming it and the
// system's reason.
std::string readFile(const std::filesystem::path& file,
                     std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

}  // namespace planora::files
