// Writing raw bytes to a printer port or device without ever waiting on it for good.
#include "print/device_output.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "db/error.h"
#include "messages/print_messages.h"

namespace planora::print {

namespace {

using Clock = std::chrono::steady_clock;

// Closes the descriptor however the write ends.
class Descriptor {
  public:
    // Takes ownership of the descriptor, which may be negative after a failed open; the destructor
    // then closes nothing.
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, giving the error of close, 0 when none.
    int close() {
        // Setting fd_ to -1 keeps the destructor from closing a second time. errno is read at
        // once, before any other call can change it.
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

// Waits until the device takes more bytes; false once the deadline has passed.
bool waitWritable(int fd, Clock::time_point deadline) {
    for (;;) {
        // The time left is recomputed on each round, so retries after EINTR never stretch the
        // total wait.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd watched{fd, POLLOUT, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        // A return of 0 means poll timed out; the next round finds no time left and returns false.
        // A real poll error returns true, so the next write reports its errno.
        if (ready > 0 || (ready < 0 && errno != EINTR)) {
            return true;  // a failure shows on the next write
        }
    }
}

}  // namespace

bool isCharacterDevice(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode);
}

void writeToDevice(const RawTarget& target, std::string_view bytes,
                   std::chrono::milliseconds timeout) {
    const std::filesystem::path& device = target.path;
    // O_NONBLOCK keeps the open from hanging on a busy port and makes a full device return EAGAIN
    // instead of blocking. O_NOCTTY keeps a serial line from becoming the controlling terminal.
    Descriptor fd(::open(device.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        throw Error(msg::cannotOpenTarget(target.name, device, errno));
    }
    struct stat status {};
    // The check runs on the opened descriptor, so it describes the very file that will be written.
    if (::fstat(fd.get(), &status) != 0 || !S_ISCHR(status.st_mode)) {
        throw Error(
            msg::targetRefused(target.destination, target.name, msg::kTargetNotDeviceNorFile));
    }
    // One deadline is shared by every wait, so `timeout` bounds the whole transfer, not each
    // write.
    const auto deadline = Clock::now() + timeout;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd.get(), bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitWritable(fd.get(), deadline)) {
                const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
                throw Error(
                    msg::targetTimedOut(target.name, device, static_cast<int>(seconds.count())));
            }
        } else {
            // A write that returns 0 sets no errno, so it is reported as EIO.
            throw Error(msg::cannotWriteTarget(target.name, device, written < 0 ? errno : EIO));
        }
    }
    // Close is checked because a device may report a write failure only when it is closed.
    if (const int error = fd.close(); error != 0) {
        throw Error(msg::cannotWriteTarget(target.name, device, error));
    }
}

}  // namespace planora::print
