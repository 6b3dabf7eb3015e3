#include "postex/desktop_mail.h"

#include <chrono>
#include <string>
#include <vector>

#include "db/error.h"
#include "files/safe_writer.h"
#include "files/station.h"
#include "messages/messages.h"
#include "messages/postex_messages.h"
#include "messages/preview_messages.h"
#include "postex/mime_message.h"
#include "preview/mail_handoff.h"
#include "preview/process.h"

namespace planora::postex {

namespace {

// xdg-email passes the body on percent-encoded in a mailto: URL, up to three times as long,
// and one argument may hold at most 128 KiB: a longer body goes as an attachment.
constexpr std::size_t kLongestBody = 32 * 1024;

// xdg-email returns once the mail program holds the message, except when it had to start that
// program and stays with it; postex stops waiting then and leaves both running.
constexpr std::chrono::seconds kDesktopMailWait(120);

// "tableau.txt" in a folder of the station ("e-mail" + code, beside its hand-off file), so that
// stations sharing the data folder do not attach each other's board. It is left there: the mail
// program may read it after xdg-email has returned.
std::filesystem::path writeAttachment(const HandOff& handOff,
                                      const std::filesystem::path& dataFolder) {
    const std::filesystem::path folder =
        (dataFolder / std::filesystem::path(preview::handOffFileName(files::stationCode())).stem())
            .lexically_normal();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw Error(msg::cannotWriteFile(folder, error.value()));
    }
    const std::filesystem::path file = folder / kAttachmentName;
    files::writeFileSafely(file, attachedBoard(handOff.body));
    return file;
}

std::vector<std::string> desktopMailArguments(const HandOff& handOff,
                                              const std::filesystem::path& dataFolder) {
    std::vector<std::string> args = {std::string(kDesktopMail), "--subject", handOff.subject};
    if (handOff.body.size() <= kLongestBody) {
        args.insert(args.end(), {"--body", handOff.body});
        return args;
    }
    const std::filesystem::path attachment = writeAttachment(handOff, dataFolder);
    args.insert(args.end(), {"--body", msg::boardAttachedBody(kAttachmentName), "--attach",
                             attachment.string()});
    return args;
}

}  // namespace

void openDesktopMail(const HandOff& handOff, const std::filesystem::path& dataFolder,
                     const std::filesystem::path& config) {
    const auto program = preview::findOnPath(kDesktopMail);
    if (!program) {
        throw Error(msg::desktopMailMissing(kDesktopMail, config));
    }
    const preview::Ended ended = preview::runAndWait(
        *program, desktopMailArguments(handOff, dataFolder), dataFolder, kDesktopMailWait);
    if (ended.stillRunning) {
        return;
    }
    if (!ended.exited) {
        throw Error(msg::mailProgramKilled(*program, ended.signal));
    }
    if (ended.status != 0) {
        throw Error(msg::desktopMailFailed(kDesktopMail, ended.status));
    }
}

}  // namespace planora::postex
