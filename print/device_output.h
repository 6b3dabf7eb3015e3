// Writing raw bytes to a printer port or device without ever waiting on it for good.
#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

#include "print/raw_target.h"

namespace planora::print {

// Opens the device without blocking, refuses what is not a character device, and writes the
// bytes, waiting for a slow printer at most `timeout` in all. Throws planora::Error naming the
// target and the reason; the bytes may then be partly sent.
void writeToDevice(const RawTarget& target, std::string_view bytes,
                   std::chrono::milliseconds timeout);

// Whether the path (links followed) is a character device, such as /dev/lp0 or /dev/usb/lp0.
bool isCharacterDevice(const std::filesystem::path& path);

}  // namespace planora::print
