/*
 * Builds the Italian texts that the board run, its request checks and the main window show, each
 * returned as a new std::string. Values quoted from the user's data pass through printable and,
 * via inQuotes, get literal double quotes. Texts about one room begin with roomPrefix's "Camera
 * <room>: " and go on in lower case. Titles and texts come in pairs for message dialogs. The
 * counter messages find a counter's name by the enumerator's position in a fixed table, so that
 * table must follow the order of enum Counter.
 */
#include "messages/board_messages.h"

#include <array>

#include "messages/messages.h"

namespace planora::msg {

namespace {

// Wraps the printable form of a value in literal double quotes. It is used for the values a
// message quotes, while captions, table names and field names are inserted as they are.
std::string inQuotes(std::string_view value) {
    return "\"" + printable(value) + "\"";
}

// Starts every message about one room, so the text after the colon begins in lower case, as in "il
// numero di persone ...".
std::string roomPrefix(std::string_view room) {
    return "Camera " + printable(room) + ": ";
}

}  // namespace

std::string roomRangeTitle() {
    return "Camere errate!";
}

std::string roomRangeText() {
    return "Controllare l'intervallo di camere richiesto!";
}

std::string dateTitle() {
    return "Data errata!";
}

std::string dateText() {
    // The \r\n puts the expected format gg/mm/aaaa on a second line of the dialog text.
    return "La data deve essere inserita \r\nnel formato gg/mm/aaaa";
}

std::string valueTooLongTitle() {
    return "Valore troppo lungo!";
}

// The caption goes between literal quotes as given, while the value goes through inQuotes. With
// most 30 the text reads "... accetta al più 30 caratteri: ", followed by the quoted value.
std::string valueTooLong(std::string_view field, std::size_t most, std::string_view value) {
    return "Il campo \"" + std::string(field) + "\" accetta al più " + std::to_string(most) +
           " caratteri: " + inQuotes(value) + " è troppo lungo";
}

std::string controlCharacterTitle() {
    return "Valore non valido!";
}

std::string controlCharacter(std::string_view field, std::string_view value) {
    return "Il campo \"" + std::string(field) +
           "\" contiene un carattere di controllo (un a capo, "
           "una tabulazione o simili): " +
           inQuotes(value);
}

std::string noHotel() {
    return "Nessun hotel con Numero maggiore di 0 in AnagraficaHotels.mdb";
}

// The hotel number is written with std::to_string, so hotel 12 gives "... per l'hotel 12 in
// Tableau.mdb".
std::string noLayout(std::int16_t hotel) {
    return "Nessun tableau con Codice maggiore di 0 per l'hotel " + std::to_string(hotel) +
           " in Tableau.mdb";
}

std::string boardReadyTitle() {
    return "Tableau";
}

std::string boardReady(const std::filesystem::path& file) {
    return "Tableau pronto nel file " + shown(file);
}

std::string errorTitle() {
    return "Errore";
}

std::string warningTitle() {
    return "Attenzione";
}

// Unlike badCode, this message has no room prefix. The field comes before the table, both as
// given, and only the value is quoted.
std::string badListCode(std::string_view table, std::string_view field, std::string_view value) {
    return "Il campo " + std::string(field) + " della tabella " + std::string(table) + " vale " +
           inQuotes(value) + ", che non è un codice valido (un numero intero)";
}

// The width is the board column's size in characters. With width 4 the text says the number is
// "più lungo di 4 caratteri".
std::string roomNumberTooLong(std::string_view number, std::size_t width) {
    return "Il numero di camera " + inQuotes(number) + " è più lungo di " + std::to_string(width) +
           " caratteri e non entra nel tableau";
}

std::string roomTypeTooLong(std::string_view room, std::string_view type, std::size_t width) {
    return roomPrefix(room) + "il tipo di camera " + inQuotes(type) + " è più lungo di " +
           std::to_string(width) + " caratteri e non entra nel tableau";
}

// The quoted title goes at the end, after the colon, rather than before the width.
std::string titleTooLong(std::size_t width, std::string_view title) {
    return "L'intestazione del tableau è più lunga di " + std::to_string(width) +
           " caratteri e non entra nella sua riga: " + inQuotes(title);
}

namespace {

std::string counterName(Counter counter) {
    // Phrases that complete "Il totale ...", one per Counter in the enum's order: Arrivi is index
    // 0 ("degli arrivi") and Fb is index 11 ("degli FB").
    static const std::array<const char*, 12> kNames = {"degli arrivi",
                                                       "delle partenze",
                                                       "delle fermate",
                                                       "delle presenze",
                                                       "delle camere arrivate",
                                                       "delle camere in partenza",
                                                       "delle camere in fermata",
                                                       "delle camere presenti",
                                                       "dei PN",
                                                       "dei B&B",
                                                       "degli HB",
                                                       "degli FB"};
    // at() throws std::out_of_range for a value past the 12 names, rather than reading beyond the
    // array.
    return kNames.at(static_cast<std::size_t>(counter));
}

}  // namespace

// The count is written in full, so 1000 shows as "(1000)" next to the board's limit of 3 digits.
std::string personsDoNotFit(std::string_view room, long long count) {
    return roomPrefix(room) + "il numero di persone (" + std::to_string(count) +
           ") non entra nelle 3 cifre del tableau";
}

// For example, Counter::Hb gives "Il totale degli HB supera il massimo ...".
std::string counterOverflow(Counter counter) {
    return "Il totale " + counterName(counter) +
           " supera il massimo che il contatore può contenere";
}

// The room prefix comes first, then the field and table as given, then the quoted value and the
// range from 0 to most. With most 999 the text ends "(un numero intero da 0 a 999)".
std::string badCount(const FieldPlace& place, std::string_view value, long long most) {
    return roomPrefix(place.room) + "il campo " + std::string(place.field) + " di " +
           std::string(place.table) + " vale " + inQuotes(value) +
           ", che non è un numero di persone valido (un numero intero da 0 a " +
           std::to_string(most) + ")";
}

std::string badCode(const FieldPlace& place, std::string_view value) {
    return roomPrefix(place.room) + "il campo " + std::string(place.field) + " di " +
           std::string(place.table) + " vale " + inQuotes(value) +
           ", che non è un codice valido (un numero)";
}

// The limit of 15 integer digits is fixed in the text, not passed in.
std::string badAmount(const FieldPlace& place, std::string_view value) {
    return roomPrefix(place.room) + "il campo " + std::string(place.field) + " di " +
           std::string(place.table) + " vale " + inQuotes(value) +
           ", che non è un importo valido (un numero di al più 15 cifre intere)";
}

std::string amountSumOverflow(const FieldPlace& place) {
    return roomPrefix(place.room) + "la somma degli importi " + std::string(place.field) + " di " +
           std::string(place.table) + " supera il massimo che un importo può contenere";
}

// The amount is inserted unquoted, and the text ends with width hash marks: width 8 gives
// "########".
std::string amountTooWide(std::string_view room, std::string_view amount, std::size_t width) {
    return roomPrefix(room) + "l'importo " + std::string(amount) + " non entra nelle " +
           std::to_string(width) + " colonne del tableau ed è indicato con " +
           std::string(width, '#');
}

// The expected form gg/mm/aaaa hh:mm is fixed in the text. The variable's name is inserted as
// given and its value is quoted.
std::string clockSettingMalformed(std::string_view variable, std::string_view value) {
    return "La variabile d'ambiente " + std::string(variable) + " vale " + inQuotes(value) +
           ", che non è una data e un'ora nella forma gg/mm/aaaa hh:mm";
}

}  // namespace planora::msg
