/*
 * Builds the failure texts shared by the whole program and the helpers the other message files
 * use: shown and quoted give a path its displayed form, printable escapes control characters in a
 * value, and systemReason turns an errno into an Italian reason. The file messages here compose
 * these, so every path appears in single quotes and every system failure ends with the same reason
 * text.
 */
#include "messages/messages.h"

#include <cerrno>
#include <cstring>

namespace planora::msg {

std::string shown(const std::filesystem::path& path) {
    // lexically_normal drops "." parts and resolves ".." textually but can keep a trailing
    // separator, e.g. "/dati/./x/" becomes "/dati/x/"; the loop then strips every trailing '/'
    // while more than one character is left, so the root "/" is kept.
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

std::string quoted(const std::filesystem::path& path) {
    return "'" + shown(path) + "'";
}

std::string printable(std::string_view value) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        // Newline, return and tab get their short escapes before the general test; other bytes
        // below 0x20 and DEL become \x plus two upper-case hex digits; bytes 0x80 and above pass
        // unchanged, so UTF-8 text stays readable.
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

std::string systemReason(int errnum) {
    // Common errno values get a short Italian phrase, some sharing one (EACCES with EPERM, EBUSY
    // with ETXTBSY); any other falls to strerror with the number appended in parentheses.
    switch (errnum) {
        case ENOSPC:
            return "il disco è pieno";
        case EDQUOT:
            return "lo spazio disco concesso all'utente è esaurito";
        case EROFS:
            return "il disco o la cartella è di sola lettura";
        case EACCES:
        case EPERM:
            return "permesso negato";
        case ENOENT:
            return "il file o la cartella non esiste";
        case ENOTDIR:
            return "una parte del percorso non è una cartella";
        case EISDIR:
            return "è una cartella";
        case ELOOP:
            return "è un collegamento simbolico";
        case EEXIST:
            return "esiste già";
        case ENAMETOOLONG:
            return "il nome è troppo lungo";
        case EIO:
            return "errore di lettura o scrittura sul disco";
        case EBUSY:
        case ETXTBSY:
            return "è in uso";
        case EMFILE:
        case ENFILE:
            return "troppi file aperti";
        case EFBIG:
            return "il file supera la dimensione massima consentita";
        case EXDEV:
            return "si trova su un altro disco";
        case ENODEV:
        case ENXIO:
            return "il dispositivo non esiste o non è collegato";
        default:
            return std::string(std::strerror(errnum)) + " (errno " + std::to_string(errnum) + ")";
    }
}

std::string cannotCreateTemporary(const std::filesystem::path& file, int errnum) {
    // A bare file name has an empty parent path, so the folder is named "." rather than shown as
    // empty quotes.
    const std::filesystem::path folder =
        file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    return "Impossibile scrivere il file " + quoted(file) +
           ": non si può creare un file temporaneo nella cartella " + quoted(folder) + ": " +
           systemReason(errnum);
}

std::string cannotWriteFile(const std::filesystem::path& file, int errnum) {
    return "Impossibile scrivere il file " + quoted(file) + ": " + systemReason(errnum);
}

std::string cannotReplaceFile(const std::filesystem::path& file, int errnum) {
    return "Impossibile sostituire il file " + quoted(file) + ": " + systemReason(errnum) +
           "; il file precedente è rimasto com'era";
}

std::string notARegularFile(const std::filesystem::path& path) {
    return quoted(path) +
           " non è un file ma una cartella o un altro oggetto: rinominarlo o "
           "spostarlo altrove";
}

std::string cannotReadFile(const std::filesystem::path& file, int errnum) {
    return "Impossibile leggere il file " + quoted(file) + ": " + systemReason(errnum);
}

std::string cannotListFolder(const std::filesystem::path& folder, int errnum) {
    return "Impossibile leggere il contenuto della cartella " + quoted(folder) + ": " +
           systemReason(errnum);
}

std::string boardFileMissing(const std::filesystem::path& file) {
    return "Il file del tableau " + quoted(file) +
           " non esiste: crearlo prima con \"Stampa\" nella finestra principale";
}

std::string badStationCode(std::string_view variable, std::string_view value) {
    return "La variabile d'ambiente " + std::string(variable) + " vale \"" + printable(value) +
           "\": il codice della stazione deve poter far parte di un nome di file (al più 32 "
           "caratteri, senza \"/\", \"\\\", \"..\" né caratteri di controllo)";
}

std::string outputReadOnly(const std::filesystem::path& file) {
    return "Il file " + quoted(file) +
           " è di sola lettura e non è stato sostituito: togliergli la protezione dalla scrittura "
           "per aggiornarlo";
}

}  // namespace planora::msg
