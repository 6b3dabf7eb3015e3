#pragma once

// Whether a window of postex would be seen by anyone, decided before Qt is started: Qt ends the
// program when no platform it is given can start.

#include <optional>
#include <string>
#include <string_view>

namespace planora::postex {

// The Qt platforms to start a window on that can be seen, in the order Qt should try them
// ("wayland;xcb", "xcb"), or nullopt when there is none. With QT_QPA_PLATFORM set, its entries
// up to the first that is never seen (offscreen, minimal, vnc, ...) whose display answers;
// without it, the Wayland display of WAYLAND_DISPLAY and the X display of DISPLAY that answer.
std::optional<std::string> visiblePlatforms();

// Whether something listens on the X display ("[host]:N[.S]", "unix:N"): the local socket, or
// TCP port 6000 + N of the host within two seconds.
bool xDisplayAnswers(std::string_view display);

// Whether something listens on the Wayland socket: an absolute path, or a name in
// XDG_RUNTIME_DIR.
bool waylandDisplayAnswers(std::string_view display);

}  // namespace planora::postex
