/*
 * Runs the email command. It renders the whole board for the screen from the data folder and the
 * station's board file, then writes it into the mail hand-off file. Unless --no-send is given, it
 * starts the mail program in the data folder and waits for it. The program's end becomes planora's
 * exit status: its own status on a normal exit, or failure when it was killed by a signal or is
 * still running after the timeout.
 */
#include <chrono>
#include <filesystem>
#include <ostream>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "db/error.h"
#include "files/station.h"
#include "messages/preview_messages.h"
#include "preview/mail_handoff.h"
#include "preview/preview_board.h"
#include "preview/process.h"

namespace planora::cli {

const char* const kEmailUsage =
    "Uso: planora email [--data CARTELLA] [--no-send] [--timeout SECONDI]\n"
    "\n"
    "Fa ciò che fa \"E-mail\" nell'anteprima di stampa, per l'intero tableau: scrive il\n"
    "tableau (FD + codice della stazione di PCLocal) nel file \"e-mail\" + codice + \".txt\"\n"
    "della cartella dei dati, preceduto dalla riga OGGETTO, poi avvia il programma di posta\n"
    "postex (accanto a planora, altrimenti nelle cartelle del PATH) nella cartella dei dati,\n"
    "ne attende la fine ed esce con il suo stato. L'attesa dura al più --timeout secondi\n"
    "(predefiniti 600): passati quelli, postex resta in esecuzione e planora esce con 1.\n"
    "\n"
    "Opzioni:\n"
    "  --data CARTELLA   la cartella dei dati (predefinita: la cartella corrente)\n"
    "  --no-send         scrive soltanto il file e ne stampa il percorso\n"
    "  --timeout SECONDI quanto attendere postex al più (da 1 a 86400, predefiniti 600)\n"
    "  --help            mostra questo aiuto\n";

namespace {

const std::vector<OptionDef> kEmailOptions = {
    {"--data", true}, {"--no-send", false}, {"--timeout", true}, {"--help", false}};

// postex may wait on an SMTP server or on a window the user has to close; ten minutes is more
// than any of that should take.
constexpr long long kDefaultWaitSeconds = 600;

int runEmail(const Arguments& args, std::ostream& out, std::ostream& err) {
    // The wait must be from 1 to 86400 seconds, with 600 when the option is absent.
    const long long waitSeconds = args.number("--timeout", 1, 86400, kDefaultWaitSeconds);
    const std::filesystem::path folder =
        args.value("--data").value_or(std::filesystem::current_path().string());
    const std::string station = files::stationCode();
    const preview::PreviewBoard board(folder, station);
    const std::filesystem::path handOff =
        preview::writeHandOff(folder, station, board.boardForScreen());
    // --no-send returns before the mail program is looked for, so it works even where none can be
    // found.
    if (args.has("--no-send")) {
        out << handOff.string() << '\n';
        return kExitOk;
    }
    const std::filesystem::path program = preview::findMailProgram();
    // The argument list given is just kMailProgram, and the working folder is the data folder.
    const preview::Ended ended = preview::runAndWait(program, {std::string(preview::kMailProgram)},
                                                     folder, std::chrono::seconds(waitSeconds));
    // After the timeout the mail program is left running, and the failure names it with the
    // seconds waited.
    if (ended.stillRunning) {
        err << "planora: " << msg::mailProgramStillRunning(program, waitSeconds) << '\n';
        return kExitFailure;
    }
    if (!ended.exited) {
        err << "planora: " << msg::mailProgramKilled(program, ended.signal) << '\n';
        return kExitFailure;
    }
    // Otherwise the mail program's own exit status is passed through as planora's.
    return ended.status;
}

}  // namespace

int emailCommand(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    // optionsCommand parses the words against kEmailOptions and kEmailUsage before the lambda
    // runs; the lambda shares out and err by reference.
    return optionsCommand("email", kEmailUsage, kEmailOptions, words, out, err,
                          [&](const Arguments& args) { return runEmail(args, out, err); });
}

}  // namespace planora::cli
