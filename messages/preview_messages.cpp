/*
 * Builds the Italian texts that the print preview shows about itself and about handing the board
 * to the mail program. Each function joins fixed Italian wording with its arguments and returns a
 * new std::string, keeping no state, so the functions can be called in any order. Paths go through
 * quoted and errno values through systemReason, both from messages/messages.h, so they read the
 * same as in the program's other notices.
 */
#include "messages/preview_messages.h"

#include "messages/messages.h"

namespace planora::msg {

std::string previewTitle() {
    return "Anteprima di Stampa";
}

std::string mailTitle() {
    return "Invio e-mail";
}

std::string mailProgramNotFound(std::string_view program,
                                const std::filesystem::path& besideFolder) {
    // Names both places searched, the planora folder and the PATH folders, so the clerk learns
    // where to put the program.
    return "Il programma di posta '" + std::string(program) +
           "' non si trova né nella cartella di planora " + quoted(besideFolder) +
           " né nelle cartelle della variabile PATH";
}

std::string cannotStartMailProgram(const std::filesystem::path& program, int errnum) {
    // errnum is turned into words by systemReason, not printed as a number.
    return "Impossibile avviare il programma di posta " + quoted(program) + ": " +
           systemReason(errnum);
}

std::string mailProgramFailed(const std::filesystem::path& program, int status) {
    return "Il programma di posta " + quoted(program) + " non ha spedito il tableau (stato " +
           std::to_string(status) + ")";
}

std::string mailProgramKilled(const std::filesystem::path& program, int signal) {
    return "Il programma di posta " + quoted(program) + " è stato interrotto dal segnale " +
           std::to_string(signal);
}

std::string boardChangedSincePreview(const std::filesystem::path& file) {
    return "Il file del tableau " + quoted(file) +
           " è cambiato dopo che l'anteprima lo ha letto (un tableau è stato creato di nuovo): "
           "la pagina non è stata salvata, per non perdere il tableau nuovo. Premere \"Inizio\" "
           "per vedere il tableau nuovo";
}

// seconds is written as given, so the caller decides whether the wait that ended is reported in
// whole seconds.
std::string mailProgramStillRunning(const std::filesystem::path& program, long long seconds) {
    return "Il programma di posta " + quoted(program) + " non ha finito entro " +
           std::to_string(seconds) +
           " secondi: non lo si attende oltre e resta in esecuzione; controllare se il tableau "
           "è stato spedito";
}

// Both numbers are printed unchanged, so the caller passes the page counted from 1: page 3 of 10
// gives "Pagina 3 di 10".
std::string previewPage(std::size_t page, std::size_t pages) {
    return "Pagina " + std::to_string(page) + " di " + std::to_string(pages);
}

std::string boardSaved(const std::filesystem::path& file) {
    return "Il tableau è stato salvato in " + quoted(file);
}

std::string mailHandedOver() {
    return "Il tableau è stato consegnato al programma di posta";
}

std::string mailNotSent(std::string_view reason) {
    // The reason is followed directly by ". Correggere…", so it should end without its own full
    // stop or the text shows two.
    return "Il tableau non è stato spedito: " + std::string(reason) +
           ". Correggere quanto indicato (o chiedere a chi cura la posta) e premere di nuovo "
           "E-mail";
}

std::string mailProgramRefusedCommand(const std::filesystem::path& program,
                                      std::string_view reason) {
    return "Il programma di posta " + quoted(program) + " non ha accettato il comando (" +
           std::string(reason) + "): reinstallare planora con il suo programma di posta";
}

}  // namespace planora::msg
