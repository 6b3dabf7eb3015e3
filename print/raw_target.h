#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "print/cups_job.h"

namespace planora::print {

// Where raw bytes go.
struct RawTarget {
    enum class Kind { CupsQueue, Port, Device, File };
    Kind kind = Kind::File;
    std::string name;            // the target as the settings give it
    std::filesystem::path path;  // the device or file; empty for a queue
    std::string destination;     // the destination printing there, for messages
};

using QueueLookup = std::function<QueueState(std::string_view)>;

// A blank target: the settings say nowhere to print.
bool isNoTarget(std::string_view target);

// A target holding a folder separator or a file extension ("cassa.prn", "stampe/cassa.txt") is
// a path: a relative one is a file of the data folder and may not leave it, neither by ".." nor
// through a link; an absolute one must be an existing character device (a printer port such as
// /dev/usb/lp0). Any other name is a CUPS queue, or "LPT1" to "LPT3" and "PRN" (= LPT1), with or
// without ":", as the parallel ports /dev/lp0 to /dev/lp2. Throws planora::Error naming the
// destination, the target and the reason for a blank target and for anything refused.
RawTarget classifyRawTarget(std::string_view target, std::string_view destination,
                            const std::filesystem::path& dataFolder,
                            const QueueLookup& isQueue = cupsQueueState);

// Sends the bytes whole: a queue gets one raw job, a port or a device the bytes as they are
// (waiting on it no longer than the job's timeout), a file its new content through the safe
// writer (a failure leaves no partial file). Throws planora::Error naming the target and the
// reason. Returns what was printed to, for a user.
std::string sendRaw(const RawTarget& target, std::string_view bytes, const CupsDocument& job);

}  // namespace planora::print
