/*
 * Decides where raw print bytes go and sends them there. classifyRawTarget turns the target text
 * into a RawTarget. A blank target is refused. A bare name becomes a CUPS queue, or else a
 * parallel port. An absolute path must be a character device. A relative path must resolve inside
 * the data folder to a file or a device. sendRaw then hands the bytes to the CUPS job, the device
 * writer or the safe file writer, according to that kind.
 */
#include "print/raw_target.h"

#include <sys/stat.h>

#include "db/error.h"
#include "db/value.h"
#include "files/inside_folder.h"
#include "files/no_case.h"
#include "files/safe_writer.h"
#include "messages/print_messages.h"
#include "print/device_output.h"

namespace planora::print {

namespace fs = std::filesystem;

namespace {

// The parallel port a DOS printer name stands for, if it is one.
std::optional<fs::path> parallelPort(std::string_view target) {
    // Case is folded and one trailing colon is dropped, so "LPT1:" and "lpt1" both become "lpt1"
    // and map to /dev/lp0.
    std::string name = db::foldCase(target);
    if (name.ends_with(':')) {
        name.pop_back();
    }
    if (name == "prn" || name == "lpt1") {
        return fs::path("/dev/lp0");
    }
    if (name == "lpt2") {
        return fs::path("/dev/lp1");
    }
    if (name == "lpt3") {
        return fs::path("/dev/lp2");
    }
    return std::nullopt;
}

// A path rather than a queue name: it holds a folder separator or a file extension.
bool isPathName(std::string_view target) {
    // "cassa.prn" counts as a path because of its extension, and "stampe/cassa" because of its
    // separator; "Cassa" is a bare name.
    return target.find('/') != std::string_view::npos ||
           fs::path(target).filename().has_extension();
}

[[noreturn]] void refuse(std::string_view target, std::string_view destination,
                         std::string_view reason) {
    throw Error(msg::targetRefused(destination, target, reason));
}

// An absolute path: only an existing printer port or device.
RawTarget absoluteTarget(const std::string& name, std::string_view destination) {
    if (!isCharacterDevice(name)) {
        refuse(name, destination, msg::kTargetAbsoluteNotDevice);
    }
    return {RawTarget::Kind::Device, name, name, std::string(destination)};
}

// A relative path: a file (or a device) of the data folder, the existing entry found without
// regard to case; never one reached by leaving the folder.
RawTarget folderTarget(const std::string& name, std::string_view destination,
                       const fs::path& dataFolder) {
    // lexically_normal collapses inner "..", so "a/../../x" becomes "../x" and its leading ".." is
    // refused before the folder is ever touched.
    const fs::path relative = fs::path(name).lexically_normal();
    if (!relative.empty() && *relative.begin() == "..") {
        refuse(name, destination, msg::kTargetLeavesDataFolder);
    }
    const fs::path wanted = dataFolder / relative;
    const fs::path path =
        files::findEntryNoCase(wanted.parent_path(), wanted.filename().string()).value_or(wanted);
    // This check runs after the lookup so that a link found in the folder that points outside it
    // is caught.
    if (!files::isInsideFolder(path, dataFolder)) {
        refuse(name, destination, msg::kTargetLinkLeavesDataFolder);
    }
    struct stat status {};
    // A path that does not exist yet (stat fails) is treated as a file to create, just like an
    // existing regular file.
    if (::stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode)) {
        return {RawTarget::Kind::File, name, path, std::string(destination)};
    }
    if (S_ISCHR(status.st_mode)) {
        return {RawTarget::Kind::Device, name, path, std::string(destination)};
    }
    // Anything else, such as a folder or a pipe, is refused.
    refuse(name, destination, msg::kTargetNotDeviceNorFile);
}

// A bare name: a CUPS queue, else a parallel port.
RawTarget namedTarget(const std::string& name, std::string_view destination,
                      const QueueLookup& isQueue) {
    // The queue lookup comes first, so a CUPS queue named "LPT1" wins over the parallel port.
    const QueueState queue = isQueue(name);
    if (queue == QueueState::Found) {
        return {RawTarget::Kind::CupsQueue, name, {}, std::string(destination)};
    }
    if (const auto port = parallelPort(name)) {
        return {RawTarget::Kind::Port, name, *port, std::string(destination)};
    }
    // The reason tells an unreachable CUPS server apart from a queue that simply does not exist.
    refuse(
        name, destination,
        queue == QueueState::Unreachable ? msg::kTargetCupsUnreachable : msg::kTargetNoSuchQueue);
}

}  // namespace

bool isNoTarget(std::string_view target) {
    // Only spaces and tabs count as blanks; an empty string is blank too.
    return target.find_first_not_of(" \t") == std::string_view::npos;
}

RawTarget classifyRawTarget(std::string_view target, std::string_view destination,
                            const fs::path& dataFolder, const QueueLookup& isQueue) {
    if (isNoTarget(target)) {
        throw Error(msg::noTarget(destination));
    }
    const std::string name(target);
    // Bare names are handled before paths; only texts with a separator or an extension reach the
    // path checks.
    if (!isPathName(name)) {
        return namedTarget(name, destination, isQueue);
    }
    if (fs::path(name).is_absolute()) {
        return absoluteTarget(name, destination);
    }
    return folderTarget(name, destination, dataFolder);
}

// For a queue the queue name is returned; for a port, device or file the full path is returned.
std::string sendRaw(const RawTarget& target, std::string_view bytes, const CupsDocument& job) {
    switch (target.kind) {
        case RawTarget::Kind::CupsQueue:
            printCupsJob(target.name, bytes, job);
            return target.name;
        case RawTarget::Kind::Port:
        case RawTarget::Kind::Device:
            writeToDevice(target, bytes, job.timeout);
            return target.path.string();
        case RawTarget::Kind::File:
            files::writeFileSafely(target.path, bytes);
            return target.path.string();
    }
    // Reached only for a kind value outside the four enumerators.
    return target.name;
}

}  // namespace planora::print
