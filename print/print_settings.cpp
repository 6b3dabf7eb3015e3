/*
 * Reads the print settings from the data folder: the font name from a settings file, the page
 * length from Contatori, the destination and its command set from Stampanti, and CodiceAssistenza
 * from AnagraficaHotels. readPrintSettings reads them in that order and then resolves where the
 * output goes. A printer chosen in the menu comes first, then an environment variable named after
 * the destination, then the destination's Linea field. The single-record lookups go through
 * firstMatch, which gives a closed record set when nothing matches. Callers then fall back to a
 * default or report the missing record.
 */
#include "print/print_settings.h"

#include <cmath>
#include <cstdlib>

#include "board/encoding.h"
#include "db/database.h"
#include "db/error.h"
#include "db/quote.h"
#include "files/no_case.h"
#include "files/safe_writer.h"
#include "messages/print_messages.h"
#include "print/settings_text.h"

namespace planora::print {

namespace {

// Only spaces are trimmed; tabs and other blanks stay.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

int wholeNumber(const db::Value& value) {
    // std::lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int>(std::lround(value.toNumber()));
}

// The first record of a table that meets the criteria, or a closed record set.
db::RecordSet firstMatch(const std::filesystem::path& folder, std::string_view file,
                         std::string_view table, const std::string& criteria) {
    db::RecordSet records = db::Database::open(folder, file).openRecordset(table);
    records.findFirst(criteria);
    // Callers test isOpen on the result rather than noMatch.
    return records.noMatch() ? db::RecordSet() : records;
}

}  // namespace

std::string processEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value == nullptr ? std::string() : std::string(value);
}

std::string readFontName(const std::filesystem::path& folder) {
    const auto file = files::findFileNoCase(folder, kFontFile);
    if (!file) {
        return std::string(kDefaultFont);
    }
    // Only the first line counts: a name longer than any font's is not read to its end.
    const std::string head = files::readFile(*file, kFontFileReadLimit);
    const auto end = head.find('\n');
    // No newline within a full read means the first line may run past the limit, so it is refused
    // before any decoding.
    if (end == std::string::npos && head.size() == kFontFileReadLimit) {
        throw Error(msg::fontNameTooLong(*file, kMaxFontNameLength));
    }
    // Only the text before the first newline is decoded, and its first line, trimmed of spaces,
    // becomes the name.
    const auto lines = splitLines(decodeSettingsText(std::string_view(head).substr(0, end)));
    const std::string_view name = lines.empty() ? std::string_view() : trimBlanks(lines.front());
    // The limit counts decoded characters, not bytes, so a multi-byte letter counts once.
    if (board::decodeUtf8(name).size() > kMaxFontNameLength) {
        throw Error(msg::fontNameTooLong(*file, kMaxFontNameLength));
    }
    return name.empty() ? std::string(kDefaultFont) : std::string(name);
}

int readPageLength(const std::filesystem::path& folder, std::int16_t hotel, bool compressed) {
    const db::RecordSet record =
        firstMatch(folder, "Contatori.mdb", "Contatori", "NumeroHotel = " + std::to_string(hotel));
    if (!record.isOpen()) {
        return kDefaultPageLength;
    }
    const char* field = compressed ? "LungPagComp" : "LungPagNoComp";
    const db::Value value = record.field(field);
    const double length = value.toNumber();
    // The negated range test also rejects NaN, which fails every comparison.
    if (!(length >= 0 && length <= kMaxPageLength)) {
        throw Error(msg::pageLengthOutOfRange(field, hotel, value.toText()));
    }
    // An in-range value is rounded to a whole line count: 65.5 gives 66.
    return static_cast<int>(std::lround(length));
}

std::optional<Destination> findDestination(const std::filesystem::path& folder,
                                           std::string_view name) {
    const db::RecordSet record =
        firstMatch(folder, "Stampanti.mdb", "Stampanti", "Destinazione = " + db::quote(name));
    if (!record.isOpen()) {
        return std::nullopt;
    }
    return Destination{record.field("Destinazione").toText(),
                       wholeNumber(record.field("TipoStampa")), record.field("Linea").toText()};
}

CommandSet readCommandSet(const std::filesystem::path& folder, int tipoStampa) {
    const db::RecordSet record = firstMatch(folder, "Stampanti.mdb", "SetStampa",
                                            "TipoStampa = " + std::to_string(tipoStampa));
    CommandSet set;
    if (record.isOpen()) {
        // Holds the Compresso and Grassetto command groups; found stays false when no SetStampa
        // record has this TipoStampa.
        set.a = commandGroups(record.field("Compresso").toText());
        set.b = commandGroups(record.field("Grassetto").toText());
        set.found = true;
    }
    return set;
}

std::vector<std::string> destinationNames(const std::filesystem::path& folder) {
    db::RecordSet records = db::Database::open(folder, "Stampanti.mdb").openRecordset("Stampanti");
    const std::string criteria = "NumeroHotel = " + std::to_string(kDestinationsHotel);
    std::vector<std::string> names;
    // Collects every Stampanti record of kDestinationsHotel in the record set's order, duplicates
    // included.
    for (records.findFirst(criteria); !records.noMatch(); records.findNext(criteria)) {
        names.push_back(records.field("Destinazione").toText());
    }
    return names;
}

std::optional<std::string> readCodiceAssistenza(const std::filesystem::path& folder) {
    const db::RecordSet record = firstMatch(folder, "AnagraficaHotels.mdb", "AnagraficaHotels",
                                            "Numero = " + std::to_string(kDestinationsHotel));
    if (!record.isOpen()) {
        return std::nullopt;
    }
    return record.field("CodiceAssistenza").toText();
}

bool isPrinterChoice(std::string_view printer) {
    // An empty or all-space name and the placeholder for no printers all count as no choice; a
    // real name is returned by resolveTarget untrimmed.
    return !trimBlanks(printer).empty() && printer != msg::kNoPrinterEntry;
}

std::string resolveTarget(const Destination& destination, std::string_view chosenPrinter,
                          const Environment& environment) {
    if (isPrinterChoice(chosenPrinter)) {
        return std::string(chosenPrinter);
    }
    // Destination Ufficio with Ufficio=lp2 in the environment gives lp2 when no printer is chosen;
    // with the variable unset or empty, the Linea field is used.
    const std::string fromEnvironment =
        destination.name.empty() ? std::string() : environment(destination.name);
    return fromEnvironment.empty() ? destination.linea : fromEnvironment;
}

PrintSettings readPrintSettings(const PrintContext& context, const PrintOptions& options,
                                const Environment& environment) {
    const std::filesystem::path& folder = context.dataFolder;
    PrintSettings settings;
    settings.fontName = readFontName(folder);
    settings.pageLength = readPageLength(folder, context.hotel, options.compressed);
    const auto destination = findDestination(folder, options.destination);
    // The font and page length are read first, so their errors come before a missing destination.
    if (!destination) {
        throw Error(msg::destinationNotFound(options.destination));
    }
    settings.destination = *destination;
    settings.commands = readCommandSet(folder, destination->tipoStampa);
    settings.target = resolveTarget(*destination, options.printer, environment);
    return settings;
}

bool isPdfDestination(std::string_view name) {
    // The match is case-sensitive: "Stampa pdf" does not count.
    return name.find("PDF") != std::string_view::npos;
}

std::optional<std::string> lastPdfDestination(const std::vector<std::string>& destinations) {
    // Later matches overwrite earlier ones, so the last PDF destination wins, as in the menu's PDF
    // command.
    std::optional<std::string> chosen;
    for (const std::string& name : destinations) {
        if (isPdfDestination(name)) {
            chosen = name;
        }
    }
    return chosen;
}

}  // namespace planora::print
