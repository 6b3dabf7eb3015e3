/*
 * Builds the Italian texts of the print menu, of raw, CUPS and PDF printing, of the CSV export and
 * of the archive folder. Each public function joins fixed wording with its arguments into a new
 * std::string and keeps no state. The unnamed-namespace helpers give the shared parts: quoting
 * names from the settings, falling back when CUPS gives no reason, naming a target with its
 * device, and choosing what program to suggest for a file. Some functions, such as the
 * csvSeparator texts and cupsJobState, return only a fragment that another function of this file
 * places inside its sentence.
 */
#include "messages/print_messages.h"

#include <algorithm>
#include <cctype>

#include "messages/messages.h"

namespace planora::msg {

namespace {

// A name from the settings in quotes, control characters escaped.
std::string quoted(std::string_view text) {
    // Takes a string_view, so it serves destination, queue and target names; a
    // std::filesystem::path argument cannot reach it implicitly and uses the quoted of
    // messages/messages.h instead.
    return "'" + printable(text) + "'";
}

// The reason of a CUPS failure, or a plain one when CUPS gave none.
std::string reasonOr(std::string_view reason, std::string_view fallback) {
    // An empty reason is what selects the fallback, so cupsJobRefused("Cassa", "") reads "…non ha
    // accettato la stampa: motivo sconosciuto".
    return reason.empty() ? std::string(fallback) : std::string(reason);
}

// "LPT1" and its device are both named when they differ.
std::string targetName(std::string_view target, const std::filesystem::path& device) {
    // The device is compared in its shown form with the target text; target "LPT1" on device
    // /dev/lp0 gives "'LPT1' (/dev/lp0)", while target /dev/lp0 on that same device gives only
    // "'/dev/lp0'".
    const std::string path = shown(device);
    return path == target ? quoted(target) : quoted(target) + " (" + path + ")";
}

// One sentence on what to do when the computer has no printer at all.
constexpr std::string_view kHowToGetAPrinter =
    "scrivere nel campo Linea della destinazione una porta (come /dev/usb/lp0) o un file (come "
    "cassa.prn), oppure installare una stampante dalle impostazioni Stampanti del desktop o con il "
    "comando lpadmin";

}  // namespace

std::string noPdfDestination() {
    return "Nessuna stampante PDF impostata!";
}

std::string noDestinations() {
    return "Nessuna destinazione di stampa in Stampanti.mdb per l'hotel 1";
}

std::string noArchiveCopy(const std::filesystem::path& copy, std::string_view reason) {
    return "La copia d'archivio del tableau " + quoted(copy) +
           " non è stata creata: " + std::string(reason);
}

std::string cannotOpenDocument(const std::filesystem::path& file) {
    return "Impossibile aprire il file " + quoted(file) +
           ": nessun programma del desktop ha accettato di aprirlo";
}

std::string destinationNotFound(std::string_view destination) {
    return "La destinazione di stampa " + quoted(destination) +
           " non esiste nella tabella Stampanti di Stampanti.mdb";
}

std::string commandByteOutOfRange(std::string_view field, int tipoStampa, int group, int value) {
    // The range 0-255 in the text is the range of one byte; value, group and TipoStampa are
    // printed as given, so a group of 3 with value 300 reads "Il valore 300 del gruppo 3".
    return "Il valore " + std::to_string(value) + " del gruppo " + std::to_string(group) +
           " del campo " + std::string(field) + " in SetStampa (TipoStampa " +
           std::to_string(tipoStampa) + ") non è un byte da inviare alla stampante (0-255)";
}

std::string noTarget(std::string_view destination) {
    return "La destinazione di stampa " + quoted(destination) +
           " non indica dove stampare: il campo Linea in Stampanti è vuoto e non è stata scelta "
           "una stampante";
}

std::string noTargetNoPrinter(std::string_view destination) {
    return "La destinazione di stampa " + quoted(destination) +
           " non indica dove stampare (il campo Linea in Stampanti è vuoto) e su questo computer "
           "non è installata nessuna stampante: " +
           std::string(kHowToGetAPrinter);
}

std::string cannotOpenTarget(std::string_view target, const std::filesystem::path& device,
                             int errnum) {
    // Both this text and cannotWriteTarget name the target through targetName and the failure
    // through systemReason, so an open failure and a write failure describe the target the same
    // way.
    return "Impossibile aprire la destinazione di stampa " + targetName(target, device) + ": " +
           systemReason(errnum);
}

std::string cannotWriteTarget(std::string_view target, const std::filesystem::path& device,
                              int errnum) {
    return "Impossibile inviare la stampa a " + targetName(target, device) + ": " +
           systemReason(errnum) + "; la stampa è incompleta";
}

std::string cupsJobRefused(std::string_view queue, std::string_view reason) {
    return "La stampante " + quoted(queue) +
           " non ha accettato la stampa: " + reasonOr(reason, "motivo sconosciuto");
}

std::string cupsJobFailed(std::string_view queue, int job, std::string_view state,
                          std::string_view reason) {
    // state is placed right after the queue name and before the colon, so it is meant to be a verb
    // phrase such as the ones cupsJobState returns.
    return "La stampa " + std::to_string(job) + " sulla stampante " + quoted(queue) + " " +
           std::string(state) + ": " + reasonOr(reason, "motivo non indicato da CUPS");
}

std::string cupsPrinterStopped(std::string_view queue, int job, std::string_view reason) {
    return "La stampante " + quoted(queue) + " è ferma (" +
           reasonOr(reason, "motivo non indicato da CUPS") + "): la stampa " + std::to_string(job) +
           " è stata annullata";
}

std::string cupsJobTimedOut(std::string_view queue, int job, int seconds) {
    return "La stampa " + std::to_string(job) + " sulla stampante " + quoted(queue) +
           " non è terminata entro " + std::to_string(seconds) +
           " secondi ed è stata annullata: controllare la stampante";
}

std::string cupsJobState(int ippJobState) {
    // The cases are IPP job-state values: 7 is canceled and 8 aborted. Any other value, including
    // a state that is still pending or held, reads as "non è terminata".
    switch (ippJobState) {
        case 7:
            return "è stata annullata";
        case 8:
            return "è fallita";
        default:
            return "non è terminata";
    }
}

std::string noSystemPrinter(std::string_view target) {
    // An empty target means no printer was named at all; otherwise the named printer is said to be
    // missing, and both sentences go on with the same advice about the default printer.
    const std::string named = target.empty()
                                  ? std::string("Nessuna stampante indicata")
                                  : "La stampante " + quoted(target) + " non è installata";
    return named +
           " e non c'è una stampante di sistema predefinita: sceglierne una dall'elenco "
           "delle stampanti";
}

std::string noPrinterInstalled(std::string_view target) {
    // With an empty target no parenthesis is added, so the sentence goes straight to the colon and
    // kHowToGetAPrinter.
    const std::string named =
        target.empty() ? std::string() : " (la destinazione chiede " + quoted(target) + ")";
    return "Su questo computer non è installata nessuna stampante" + named + ": " +
           std::string(kHowToGetAPrinter);
}

std::string printerCannotStart(std::string_view printer) {
    return "Impossibile avviare la stampa sulla stampante " + quoted(printer);
}

std::string pdfCannotStart(const std::filesystem::path& file) {
    return "Impossibile creare il PDF " + quoted(file);
}

std::string targetRefused(std::string_view destination, std::string_view target,
                          std::string_view reason) {
    return "La destinazione di stampa " + quoted(destination) + " non può stampare su " +
           quoted(target) + ": " + std::string(reason);
}

std::string targetTimedOut(std::string_view target, const std::filesystem::path& device,
                           int seconds) {
    return "La destinazione di stampa " + targetName(target, device) +
           " non ha accettato i dati entro " + std::to_string(seconds) +
           " secondi: la stampa è incompleta; controllare la stampante";
}

std::string pageLengthOutOfRange(std::string_view field, int hotel, std::string_view value) {
    // value is a string_view and is quoted as it stands, so a field that does not hold a number is
    // still shown to the clerk exactly as written.
    return "Il valore " + quoted(value) + " del campo " + std::string(field) +
           " nella tabella Contatori di Contatori.mdb (NumeroHotel " + std::to_string(hotel) +
           ") non è una lunghezza di pagina valida (0-32767)";
}

std::string fontNameTooLong(const std::filesystem::path& file, std::size_t maxCharacters) {
    return "Il nome del carattere di stampa nel file " + msg::quoted(file) +
           " non è valido: deve stare sulla prima riga e avere al più " +
           std::to_string(maxCharacters) + " caratteri";
}

std::string csvBadSeparator(const std::filesystem::path& file, std::string_view separator,
                            std::string_view reason) {
    // At most 40 bytes of the separator are shown; a longer one is cut and marked with "…".
    constexpr std::size_t kShownBytes = 40;
    std::size_t cut = std::min(separator.size(), kShownBytes);
    // A byte of the form 10xxxxxx continues a UTF-8 sequence, so the cut moves back until it
    // stands on the start of a character. With 39 ASCII bytes then "é" (0xC3 0xA9), index 40 holds
    // 0xA9, the cut moves to 39 and "é" is left out whole.
    while (cut < separator.size() && (static_cast<unsigned char>(separator[cut]) & 0xC0) == 0x80) {
        --cut;  // not inside a UTF-8 sequence
    }
    std::string text = printable(separator.substr(0, cut));
    // The ellipsis is added only when bytes were left out; a separator of 40 bytes or fewer, the
    // empty one included, is shown whole.
    if (cut < separator.size()) {
        text += "…";
    }
    return "Il separatore \"" + text + "\" del file " + msg::quoted(file) +
           " non si può usare per l'esportazione CSV: " + std::string(reason);
}

// Like the four texts after it, this returns only the reason that csvBadSeparator puts after its
// colon, which is why it begins in lower case.
std::string csvSeparatorEmpty() {
    return "è vuoto";
}

std::string csvSeparatorHoldsQuote() {
    return "contiene le virgolette (\")";
}

std::string csvSeparatorHoldsLineEnd() {
    return "contiene un a capo";
}

std::string csvSeparatorIsDecimalMark() {
    return "è uguale al separatore decimale della seconda riga";
}

std::string csvSeparatorTooLong(std::size_t characters, std::size_t most) {
    return "ha " + std::to_string(characters) + " caratteri, più dei " + std::to_string(most) +
           " ammessi";
}

std::string archiveFolderOutside(const std::filesystem::path& folder,
                                 const std::filesystem::path& leadsTo) {
    return quoted(folder) + " è un collegamento a " + quoted(leadsTo) +
           ", fuori dalla cartella dei dati: le copie d'archivio non vi sono scritte; "
           "sostituirlo con una cartella";
}

std::string archiveFolderNotAFolder(const std::filesystem::path& folder) {
    return quoted(folder) +
           " è un file e non la cartella d'archivio: rinominarlo o spostarlo altrove perché le "
           "copie d'archivio del tableau possano essere create";
}

namespace {

// What opens a file of the menu, by the file's extension.
std::string programFor(const std::filesystem::path& file) {
    // The extension is lowered first so that "Tableau.PDF" and "tableau.pdf" get the same
    // suggestion; any extension other than .pdf and .csv, including none, falls through to the
    // word processor.
    std::string extension = file.extension().string();
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (extension == ".pdf") {
        return "un lettore di PDF";
    }
    if (extension == ".csv") {
        return "un foglio di calcolo";
    }
    return "un programma di videoscrittura o un editor di testo";
}

}  // namespace

std::string noProgramForDocument(const std::filesystem::path& file) {
    // The suggestion comes from programFor, while the extension named for "Apri con" is the file's
    // own, in its original case.
    return "Il file " + quoted(file) +
           " è stato scritto, ma nessun programma di questo computer lo apre. Installare " +
           programFor(file) + " (dal gestore dei programmi del sistema) e sceglierlo per i file " +
           file.extension().string() +
           " con \"Apri con\"; il file si può aprire anche da sé, "
           "dalla sua cartella";
}

std::string printedOnDestination(std::string_view where) {
    // where is quoted plainly, without the escaping that quoted applies, because it may be a
    // queue, a port or a file name.
    return "Tableau stampato su '" + std::string(where) + "'";
}

std::string printedAsPdf(const std::filesystem::path& file) {
    return "Tableau stampato in PDF nel file " + quoted(file);
}

}  // namespace planora::msg
