// Finding out whether postex's failure window could be seen, before Qt is asked to show it.
#include "postex/visible_display.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace planora::postex {

namespace {

// The bound on the wait for a non-blocking connect. It applies to a local socket and to each TCP
// address tried.
constexpr int kConnectMilliseconds = 2000;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Closes the socket whatever the outcome.
bool finishConnect(int fd, int result) {
    // Sockets are opened non-blocking, so connect may return EINPROGRESS. The socket then counts
    // as answering only if it turns writable within the bound and SO_ERROR reports no error. Any
    // other nonzero result is a failure, and an immediate 0 is a success.
    if (result != 0 && errno == EINPROGRESS) {
        pollfd wanted{fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        result = ::poll(&wanted, 1, kConnectMilliseconds) == 1 &&
                         ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0
                     ? 0
                     : -1;
    }
    ::close(fd);
    return result == 0;
}

// `abstract`: in the abstract namespace of Linux, as X servers also listen.
bool unixSocketAnswers(const std::string& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a zero byte, which the zero-initialised sun_path already holds,
    // so the path is copied one byte in. The size check also leaves room for that byte.
    const std::size_t offset = abstract ? 1 : 0;
    if (path.empty() || path.size() + offset >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    // The length counts only the bytes used, with no terminator. For an abstract name this length
    // is the only thing that delimits it.
    const auto size =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    return finishConnect(fd, ::connect(fd, reinterpret_cast<const sockaddr*>(&address), size));
}

bool tcpAnswers(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return false;
    }
    bool answers = false;
    // Each address getaddrinfo returns is tried in turn until one connects, each with its own
    // two-second bound.
    for (const addrinfo* a = found; a != nullptr && !answers; a = a->ai_next) {
        const int fd =
            ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        answers = fd >= 0 && finishConnect(fd, ::connect(fd, a->ai_addr, a->ai_addrlen));
    }
    ::freeaddrinfo(found);
    return answers;
}

bool isVisiblePlatform(std::string_view name) {
    return name == "xcb" || name.starts_with("wayland");
}

// Only called for names isVisiblePlatform accepts, so anything but xcb is a wayland variant.
// Without WAYLAND_DISPLAY it falls back to the socket name wayland-0.
bool platformAnswers(std::string_view name) {
    if (name == "xcb") {
        return xDisplayAnswers(environment("DISPLAY"));
    }
    const std::string wayland = environment("WAYLAND_DISPLAY");
    return waylandDisplayAnswers(wayland.empty() ? "wayland-0" : wayland);
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    // at runs up to text.size() inclusive, so a trailing separator yields a final empty part: "a;"
    // gives "a" and "", and an empty text gives one empty part.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find(separator, at), text.size());
        parts.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// Joins the entries with ";" back into QT_QPA_PLATFORM form. An empty list gives nullopt.
std::optional<std::string> joined(const std::vector<std::string_view>& platforms) {
    if (platforms.empty()) {
        return std::nullopt;
    }
    std::string list;
    for (const std::string_view platform : platforms) {
        list += (list.empty() ? "" : ";") + std::string(platform);
    }
    return list;
}

}  // namespace

bool xDisplayAnswers(std::string_view display) {
    const std::size_t colon = display.rfind(':');
    // The last colon separates the host from the display number. A double colon before the number
    // marks DECnet, which is not tried.
    if (colon == std::string_view::npos || (colon > 0 && display[colon - 1] == ':')) {
        return false;  // not a display, or DECnet
    }
    std::string_view host = display.substr(0, colon);
    if (const std::size_t slash = host.find('/'); slash != std::string_view::npos) {
        host.remove_prefix(slash + 1);  // "tcp/host"
    }
    const std::string_view rest = display.substr(colon + 1);
    int number = -1;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    // The number must fill the rest or be followed by a dot and a screen: ":0" and ":1.0" pass,
    // ":x" and ":0x" do not.
    if (error != std::errc() || number < 0 || (end != rest.data() + rest.size() && *end != '.')) {
        return false;
    }
    // A local display is tried first at the abstract name, then at the file with the same path.
    if (host.empty() || host == "unix") {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        return unixSocketAnswers(socket, true) || unixSocketAnswers(socket, false);
    }
    // Display N listens on TCP port 6000 + N, so "host:2" tries port 6002.
    return tcpAnswers(std::string(host), 6000 + number);
}

bool waylandDisplayAnswers(std::string_view display) {
    if (display.starts_with('/')) {
        return unixSocketAnswers(std::string(display), false);
    }
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    // A relative name needs XDG_RUNTIME_DIR. Without it, or with an empty name, the display does
    // not answer.
    return !runtime.empty() && !display.empty() &&
           unixSocketAnswers(runtime + "/" + std::string(display), false);
}

std::optional<std::string> visiblePlatforms() {
    std::vector<std::string_view> usable;
    const std::string asked = environment("QT_QPA_PLATFORM");
    if (!asked.empty()) {
        // An entry may carry options after a colon. Only the name before the colon is checked, but
        // the whole entry is kept so its options reach Qt.
        for (const std::string_view entry : split(asked, ';')) {
            const std::string_view name = entry.substr(0, entry.find(':'));
            if (!isVisiblePlatform(name)) {
                break;  // Qt starts this one when those before it fail: nobody would see it
            }
            if (platformAnswers(name)) {
                usable.push_back(entry);
            }
        }
        // With QT_QPA_PLATFORM set, the detection below is never used, even when none of its
        // entries answers.
        return joined(usable);
    }
    // Wayland is listed before X, so when both answer Qt tries Wayland first.
    const std::string wayland = environment("WAYLAND_DISPLAY");
    if (!wayland.empty() && waylandDisplayAnswers(wayland)) {
        usable.push_back("wayland");
    }
    if (xDisplayAnswers(environment("DISPLAY"))) {
        usable.push_back("xcb");
    }
    return joined(usable);
}

}  // namespace planora::postex
