/*
 * Turns the text shown in the preview into the station's hand-off file and then gets the mail
 * program going. One InviaEMail starts the program and leaves it running; the other runs it and
 * waits for it. handOffContent converts every screen line to Windows-1252 behind the subject
 * marker, and writeHandOff places the result in the data folder. findMailProgram locates postex
 * beside the running program or on the PATH. sendThroughMailProgram maps how postex ended, and
 * what it printed, to a notice or a planora::Error. Both InviaEMail overloads write the hand-off
 * file before anything is started.
 */
#include "preview/mail_handoff.h"

#include "board/encoding.h"
#include "db/error.h"
#include "files/no_case.h"
#include "files/safe_writer.h"
#include "messages/preview_messages.h"
#include "preview/process.h"
#include "preview/screen_text.h"

namespace planora::preview {

std::string handOffFileName(std::string_view stationCode) {
    // An empty station code gives "e-mail.txt".
    return "e-mail" + std::string(stationCode) + ".txt";
}

std::string handOffContent(std::string_view screenText) {
    std::vector<std::string> lines = splitScreenLines(screenText);
    for (std::string& line : lines) {
        line = board::utf8ToCp1252(line);
    }
    // The marker is a line of its own, followed by the converted lines joined with CR LF.
    return std::string(kSubjectMarker) + "\r\n" + joinLines(lines, "\r\n", true);
}

std::filesystem::path writeHandOff(const std::filesystem::path& dataFolder,
                                   std::string_view stationCode, std::string_view screenText) {
    const std::filesystem::path file = files::fileNoCase(dataFolder, handOffFileName(stationCode));
    files::writeFileSafely(file, handOffContent(screenText));
    return file;
}

std::filesystem::path findMailProgram() {
    const std::filesystem::path beside = programFolder() / kMailProgram;
    std::error_code ignored;
    // The error_code overload means a missing or unreadable program folder falls through to the
    // PATH search instead of throwing.
    if (std::filesystem::is_regular_file(beside, ignored)) {
        return beside;
    }
    if (auto onPath = findOnPath(kMailProgram)) {
        return *onPath;
    }
    throw Error(msg::mailProgramNotFound(kMailProgram, programFolder()));
}

void startMailProgram(const std::filesystem::path& dataFolder) {
    const std::filesystem::path program = findMailProgram();
    // Only argv[0] is passed: a detached start gets no "--no-window", so postex may show its own
    // failures.
    startDetached(program, {std::string(kMailProgram)}, dataFolder);
}

// Splits on '\n', strips a leading "postex: " from each line, drops lines left empty and rejoins
// the rest with '\n'; "postex: sent to a\n\npostex: \n" gives "sent to a".
std::string mailProgramSaid(std::string_view printed) {
    constexpr std::string_view kPrefix = "postex: ";
    std::string said;
    while (!printed.empty()) {
        const std::size_t end = printed.find('\n');
        std::string_view line = printed.substr(0, end);
        // A last piece with no '\n' is still taken, and the emptied view then ends the loop.
        printed = end == std::string_view::npos ? std::string_view() : printed.substr(end + 1);
        if (line.substr(0, kPrefix.size()) == kPrefix) {
            line.remove_prefix(kPrefix.size());
        }
        if (line.empty()) {
            continue;
        }
        said += (said.empty() ? "" : "\n") + std::string(line);
    }
    return said;
}

std::string sendThroughMailProgram(const std::filesystem::path& dataFolder,
                                   std::chrono::milliseconds limit,
                                   const std::function<void()>& meanwhile) {
    const std::filesystem::path program = findMailProgram();
    const Captured run = runCaptured(program, {std::string(kMailProgram), "--no-window"},
                                     dataFolder, limit, meanwhile);
    // Checked first: while the program is still running, its status and signal mean nothing.
    if (run.ended.stillRunning) {
        throw Error(msg::mailProgramStillRunning(
            program, std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
    }
    if (!run.ended.exited) {
        throw Error(msg::mailProgramKilled(program, run.ended.signal));
    }
    // A clean exit's report is read from standard output; every other status reads standard error.
    const std::string said = mailProgramSaid(run.ended.status == 0 ? run.out : run.err);
    // Exit 0 is success; 1 with text becomes mailNotSent(text); 2 is a refused command; 3 passes
    // postex's text on as the error; any other status, or 1 or 3 without text, gives the generic
    // failure with that status.
    switch (run.ended.status) {
        case 0:
            return said.empty() ? msg::mailHandedOver() : said;
        case 1:
            throw Error(said.empty() ? msg::mailProgramFailed(program, 1) : msg::mailNotSent(said));
        case 2:
            throw Error(msg::mailProgramRefusedCommand(program, said));
        case 3:
            // postex's own text already says the mail may have arrived and what to check.
            throw Error(said.empty() ? msg::mailProgramFailed(program, 3) : said);
        default:
            throw Error(msg::mailProgramFailed(program, run.ended.status));
    }
}

std::filesystem::path InviaEMail(const std::filesystem::path& dataFolder,
                                 std::string_view stationCode, std::string_view screenText,
                                 const MailLauncher& launcher) {
    // The file is complete on disk before the launcher runs, so the program never reads it half
    // written.
    std::filesystem::path file = writeHandOff(dataFolder, stationCode, screenText);
    if (launcher) {
        launcher(dataFolder);
    } else {
        startMailProgram(dataFolder);
    }
    return file;
}

std::string InviaEMail(const std::filesystem::path& dataFolder, std::string_view stationCode,
                       std::string_view screenText, const MailLauncher& launcher,
                       std::chrono::milliseconds limit, const std::function<void()>& meanwhile) {
    writeHandOff(dataFolder, stationCode, screenText);
    if (launcher) {
        launcher(dataFolder);
        // An empty notice tells the window there is nothing to show.
        return {};
    }
    return sendThroughMailProgram(dataFolder, limit, meanwhile);
}

}  // namespace planora::preview
