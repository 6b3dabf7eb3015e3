/*
 * Builds the test hotels' databases and turns golden board files into bytes for comparison.
 * writeTestHotels fills one HotelData through the writers, from settings through the case hotel,
 * then calls finish. TestHotelFolders writes the SQLite folder and converts it into an MDB folder.
 * goldenBytes reads UTF-8 golden text and produces board bytes with CRLF line ends;
 * updateGoldenWhenAsked does the reverse when asked to. testClock and dayRequest give every test
 * the same fixed time and the same standard request.
 */
#include "tests/board/board_fixture.h"

#include <stdlib.h>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "board/encoding.h"
#include "tools/demo/hotel_schema.h"
#include "tools/mdb/sqlite_to_mdb.h"

namespace planora::boardtest {

using demo::Fields;
using demo::HotelData;

// mkdtemp replaces the trailing Xs in place, which is why the pattern is passed as a writable
// buffer; a null result throws with the pattern.
ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "planora-board-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder from " + pattern);
    }
    path_ = pattern;
}

// Errors are collected into an error_code and ignored, so the destructor never throws.
ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// The SQLite databases are written first because the MDB conversion reads them; the fixed time
// stamp keeps the MDB files from depending on when the tests run, and the callback ignores its
// messages.
TestHotelFolders::TestHotelFolders() {
    writeTestHotels(sqlite.path());
    jet::writeMdbFolder(sqlite.path(), mdb.path(), {2026, 12, 8, 9, 30, 0},
                        [](const std::string&) {});
}

// Gives parameterised tests the suffix "Mdb" or "Sqlite".
std::string formatName(const ::testing::TestParamInfo<DataFormat>& info) {
    return info.param == DataFormat::Mdb ? "Mdb" : "Sqlite";
}

namespace {

// Rooms of hotel 4's layout 5, each booked for a group of 999.
constexpr int kGroupRooms = 34;

// Converts to ten-thousandths, rounding half up for positive amounts: 120.50 gives 1205000.5,
// which is truncated to 1205000.
db::Currency euros(double amount) {
    return db::Currency{static_cast<std::int64_t>(amount * 10000.0 + 0.5)};
}

void room(HotelData& data, int hotel, int tableau, const char* number, const char* kind) {
    data.insert("NumeriCamere", "NumeriCamere",
                {{"NumeroHotel", hotel},
                 {"NumeroTableau", tableau},
                 {"NumeroCamera", number},
                 {"TipoCamera", kind}});
}

// A guest card with the fields most cards have; more fields are appended.
Fields card(int hotel, const char* room, int code, int member, const char* name,
            const char* arrival, const char* departure) {
    // The fields every guest card gets; with() appends any others.
    return {{"NumeroHotel", hotel},       {"NumeroCamera", room}, {"NumeroProgressivo", code},
            {"NumeroComponente", member}, {"NomeCliente", name},  {"DataArrivo", arrival},
            {"DataPartenza", departure}};
}

// Takes the fields by value, so the caller's card is left unchanged.
Fields with(Fields fields, const Fields& more) {
    fields.insert(fields.end(), more.begin(), more.end());
    return fields;
}

// The file argument lets the same helper write current companies (Ditta_Intestataria) and past
// ones (DittaStoricoClienti); both use the table Ditta_Intestataria.
void company(HotelData& data, const char* file, int hotel, int customer, int account,
             const char* name) {
    data.insert(file, "Ditta_Intestataria",
                {{"NumeroHotel", hotel},
                 {"CodiceCliente", customer},
                 {"NumeroConto", account},
                 {"RagioneSociale", name}});
}

// Always writes hotel 1; the case hotel inserts its arrangements directly.
void arrangement(HotelData& data, const char* file, int customer, const char* from, const char* to,
                 const char* code, double amount) {
    data.insert(file, "Arrangiamento",
                {{"NumeroHotel", 1},
                 {"CodiceCliente", customer},
                 {"DataInizio", from},
                 {"DataFine", to},
                 {"Arrangiamento", code},
                 {"ImportoTotale", euros(amount)}});
}

// Room kinds, hotel names, layouts, board plans and agencies used by every board.
void writeSettings(HotelData& data) {
    for (auto [sigla, kind] :
         {std::pair{"DOP", "C"}, {"SIN", "A"}, {"SUI", "C"}, {"MAG", "X"}, {"SUPERIOR", "C"}}) {
        data.insert("TipiCamere", "TipiCamere", {{"Sigla", sigla}, {"Tipologia", kind}});
    }
    data.insert("AnagraficaHotels", "AnagraficaHotels",
                {{"Numero", 1}, {"RagioneSociale", "HOTEL SOLE"}});
    data.insert("AnagraficaHotels", "AnagraficaHotels",
                {{"Numero", 3}, {"RagioneSociale", "HOTEL L'ANCORA"}});
    data.insert("AnagraficaHotels", "AnagraficaHotels",
                {{"Numero", 4}, {"RagioneSociale", "HOTEL LUNGO"}});
    // The blanks around hotel 1's layout 1 description are kept in the data.
    data.insert("Tableau", "Tableau",
                {{"NumeroHotel", 1}, {"Codice", 1}, {"Descrizione", "  PRIMO PIANO "}});
    data.insert("Tableau", "Tableau",
                {{"NumeroHotel", 3}, {"Codice", 1}, {"Descrizione", "TERRA"}});
    for (int layout = 1; layout <= 3; ++layout) {
        data.insert("Tableau", "Tableau",
                    {{"NumeroHotel", 4}, {"Codice", layout}, {"Descrizione", "PROVA"}});
    }
    // The description of layout 4 is the text the refused title test expects in the message.
    data.insert("Tableau", "Tableau",
                {{"NumeroHotel", 4},
                 {"Codice", 4},
                 {"Descrizione", "DESCRIZIONE DEL TABLEAU TROPPO LUNGA!!"}});
    data.insert("Tableau", "Tableau",
                {{"NumeroHotel", 4}, {"Codice", 5}, {"Descrizione", "GRUPPI"}});
    data.insert("Arrangiamenti", "NomiArrangiamenti",
                {{"NumeroHotel", 4}, {"Sigla", "HB"}, {"Tipo", "M"}});
    // Hotel 2's HB comes first: the kind must be looked up for the board's hotel.
    data.insert("Arrangiamenti", "NomiArrangiamenti",
                {{"NumeroHotel", 2}, {"Sigla", "HB"}, {"Tipo", "S"}});
    for (auto [sigla, kind] :
         {std::pair{"HB", "M"}, {"BB", "C"}, {"PN", "S"}, {"FB", "P"}, {"MP", "1"}, {"XX", "Z"}}) {
        data.insert("Arrangiamenti", "NomiArrangiamenti",
                    {{"NumeroHotel", 1}, {"Sigla", sigla}, {"Tipo", kind}});
    }
    // Hotel 2's agency 7 comes first; agency 0 must not be found for a card without agency.
    for (auto [hotel, code, name] :
         {std::tuple{2, 7, "AGENZIA ALTRO HOTEL"}, {1, 7, "VIAGGI BLU"}, {1, 0, "AGENZIA ZERO"}}) {
        data.insert("AgenzieAbituali", "AgenzieAbituali",
                    {{"NumeroHotel", hotel}, {"Codice", code}, {"RagioneSociale", name}});
    }
}

// Hotel 1's layout 1 takes "9" and "10" among the hundreds, in no numeric order. Hotel 3's numbers
// hold apostrophes. Hotel 4's "1234567" has seven characters.
void writeRooms(HotelData& data) {
    room(data, 1, 1, "101", "DOP");
    room(data, 1, 1, "102", "SIN");
    room(data, 1, 1, "9", "DOP");
    room(data, 1, 1, "103", "DOP");
    room(data, 1, 1, "104", "SUI");
    room(data, 1, 1, "105", "MAG");
    room(data, 1, 1, "106", "DOP");
    room(data, 1, 1, "10", "SIN");
    room(data, 1, 2, "201", "DOP");
    room(data, 3, 1, "1'A", "DOP");
    room(data, 3, 1, "2'B", "DOP");
    room(data, 4, 1, "1234567", "DOP");
    room(data, 4, 2, "401", "SUPERIOR");
    room(data, 4, 3, "402", "DOP");
    // Rooms 501 to 534 of hotel 4's layout 5, one per group booking.
    for (int number = 501; number < 501 + kGroupRooms; ++number) {
        room(data, 4, 5, std::to_string(number).c_str(), "DOP");
    }
}

void writeCurrentGuests(HotelData& data) {
    const char* file = "Scheda_Cliente";
    // Agency 7 exists for both hotel 1 and hotel 2, so this card checks that the agency is taken
    // from the guest's own hotel.
    data.insert(file, file,
                with(card(1, "101", 1001, 1, "ROSSI MARIO", "20261205", "20261210"),
                     {{"Commento", "VISTA MARE"}, {"CodiceAgenzia", 7}}));
    data.insert(file, file, card(1, "101", 1002, 2, "ROSSI ANNA", "20261205", "20261210"));
    data.insert(
        file, file,
        with(card(1, "102", 2001, 1, "VERDI LUCA", "20261208", "20261211"),
             {{"Commento", "ARRIVO TARDI, CHIAVE IN PORTINERIA"}, {"CodiceCapoGruppo", 3001}}));
    // Card 4001 points to family head 4000, whose arrangement is written below.
    data.insert(file, file,
                with(card(1, "103", 4001, 1, "BIANCHI NICOLÒ", "20261201", "20261208"),
                     {{"CodiceCapoGruppo", 0}, {"CodiceCapoFamiglia", 4000}}));
    // Left one day before the planned departure and marked as departed with "S".
    data.insert(file, file,
                with(card(1, "103", 4002, 2, "BIANCHI EVA", "20261201", "20261208"),
                     {{"DataPartenzaReale", "20261207"}, {"Partito", "S"}}));
    data.insert(file, file,
                card(1, "104", 5001, 1, "GRUPPO ALFA VIAGGI ORGANIZZATI", "20261207", "20261209"));
    // Members 2 to 11 (codes 5002 to 5011) bring room 104 to eleven guests.
    for (int member = 2; member <= 11; ++member) {
        const std::string name = "ALFA OSPITE " + std::to_string(member);
        data.insert(file, file,
                    card(1, "104", 5000 + member, member, name.c_str(), "20261207", "20261209"));
    }
    // Room 105 has the room type MAG, whose kind is "X".
    data.insert(file, file, card(1, "105", 6001, 1, "NASCOSTO", "20261201", "20261215"));
    data.insert(file, file,
                with(card(1, "9", 7001, 1, "PARTITO GIA", "20261201", "20261208"),
                     {{"DataPartenzaReale", "20261207"}, {"Partito", "S"}}));
    data.insert(file, file, card(2, "101", 9101, 1, "ALTRO HOTEL", "20261201", "20261215"));
    data.insert(file, file, card(3, "1'A", 9301, 1, "O'NEIL SEAN", "20261207", "20261209"));

    const char* ditta = "Ditta_Intestataria";
    // Customer 5001 has two accounts, 1 and 2, each with its own company.
    company(data, ditta, 1, 1001, 1, "ACME SPA");
    company(data, ditta, 1, 2001, 2, "CONTO DUE SRL");
    company(data, ditta, 1, 5001, 1, "ALFA TOUR");
    company(data, ditta, 1, 5001, 2, "ALFA CONTABILITA");
    company(data, ditta, 1, 5011, 1, "ZETA SRL");
    company(data, ditta, 1, 7001, 1, "ACME HOLDING");
    company(data, ditta, 3, 9301, 1, "L'ALBA SRL");

    const char* arr = "Arrangiamento";
    // Customer 1001 has several periods: one that matches the stay, ones that overlap it with
    // other plans (XX, HB) and one that ended a month earlier (FB).
    arrangement(data, arr, 1001, "20261205", "20261210", "HB", 120.50);
    arrangement(data, arr, 1001, "20261201", "20261208", "XX", 5000);
    arrangement(data, arr, 1001, "20261201", "20261209", "HB", 80);
    arrangement(data, arr, 1001, "20261101", "20261108", "FB", 999);
    // 3001 is the group leader code on card 2001, and 4000 the family head code on card 4001; only
    // these codes carry arrangements.
    arrangement(data, arr, 3001, "20261201", "20261220", "BB", 50);
    arrangement(data, arr, 4000, "20261201", "20261220", "PN", 10);
    arrangement(data, arr, 5001, "20261207", "20261209", "FB", 1234.50);
}

// booked fixes the arrival day for every room booking; reservation writes the matching reservation
// card.
void writeReservations(HotelData& data) {
    const char* rooms = "Camere_Prenotazione";
    const char* cards = "Scheda_Prenotazione";
    auto booked = [&](int hotel, const char* room, int number, const char* to, int persons,
                      const char* kind, const char* note, const char* plan, double price) {
        data.insert(rooms, rooms,
                    {{"NumeroHotel", hotel},
                     {"NumeroCamera", room},
                     {"NumeroPrenotazione", number},
                     {"DataArrivo", "20261208"},
                     {"DataPartenza", to},
                     {"NumeroPersone", persons},
                     {"TipoPrenotazione", kind},
                     {"Note", note},
                     {"Trattamento", plan},
                     {"Prezzo", euros(price)}});
    };
    // Booking 702 has room kind "A" while its card has "C"; bookings 700 and 701 share room 106
    // and room "9" with current guests.
    booked(1, "106", 702, "20261210", 3, "A", "ANNULLATA", "FB", 10);
    booked(1, "106", 700, "20261212", 2, "C", "CULLA", "HB", 300);
    booked(1, "9", 701, "20261209", 1, "X", "RISERVA", "BB", 70);
    // 1000 persons in room 402 is the value the thousand-persons test expects to be refused.
    booked(4, "402", 703, "20261210", 1000, "C", "", "HB", 0);
    auto reservation = [&](int hotel, int number, const char* kind, const char* name,
                           const char* ditta, const char* agency) {
        data.insert(cards, cards,
                    {{"NumeroHotel", hotel},
                     {"NumeroPrenotazione", number},
                     {"TipoPrenotazione", kind},
                     {"NomeCliente", name},
                     {"Ditta", ditta},
                     {"Agenzia", agency}});
    };
    reservation(1, 702, "C", "PRENOTAZIONE ANNULLATA", "", "");
    reservation(1, 700, "C", "NERI PAOLO", "BETA SNC", "AGENZIA SUD");
    reservation(1, 701, "W", "INVISIBILE", "ACME SPA", "");
    reservation(4, 703, "O", "FOLLA", "", "");
    // 34 rooms of 999 persons make 34 × 999 = 33966 for the group totals test.
    for (int i = 0; i < kGroupRooms; ++i) {
        const std::string number = std::to_string(501 + i);
        booked(4, number.c_str(), 800 + i, "20261210", 999, "C", "", "HB", 0);
        reservation(4, 800 + i, "C", "GRUPPO", "", "");
    }
}

// Past stays go to the file SchedaStoricoClienti under the table Scheda_Cliente; past copies the
// planned departure into DataPartenzaReale.
void writeHistory(HotelData& data) {
    const char* file = "SchedaStoricoClienti";
    const char* table = "Scheda_Cliente";
    auto past = [&](int hotel, const char* room, int code, int member, const char* name,
                    const char* arrival, const char* departure, Fields more) {
        Fields fields = card(hotel, room, code, member, name, arrival, departure);
        fields.emplace_back("DataPartenzaReale", departure);
        data.insert(file, table, with(fields, more));
    };
    past(1, "10", 8001, 1, "GIALLI ELSA", "20261206", "20261208", {{"Commento", "PAGATO"}});
    // Planned to leave on the 8th, left on the 9th.
    data.insert(file, table,
                with(card(1, "9", 8201, 2, "FANTI ROSA", "20261205", "20261208"),
                     {{"DataPartenzaReale", "20261209"}}));
    // An arrival and a departure on the same day.
    past(1, "103", 8101, 1, "MORO IVO", "20261207", "20261207", {});
    past(1, "9", 8301, 1, "VECCHI ADA", "20261030", "20261102", {{"Commento", "LETTO AGGIUNTO"}});
    past(1, "9", 8302, 2, "VECCHI BRUNO", "20261030", "20261102", {});
    past(1, "101", 8401, 1, "PRIMI CARLO", "20261101", "20261101", {});
    past(1, "104", 8501, 1, "ORSI LIA", "20261031", "20261103", {});
    past(1, "104", 8502, 2, "ORSI MAX", "20261031", "20261103", {});
    past(2, "101", 9201, 1, "ALTRO STORICO", "20261030", "20261105", {});
    past(3, "2'B", 9302, 1, "D'ANGELO", "20261207", "20261209", {});

    const char* ditta = "DittaStoricoClienti";
    company(data, ditta, 1, 8001, 1, "GAMMA SAS");
    company(data, ditta, 1, 8302, 1, "DELTA SPA");
    company(data, ditta, 1, 8501, 1, "DELTA TRAVEL");
    company(data, ditta, 3, 9302, 1, "L'ALBA VIAGGI");

    const char* arr = "ArrangiamentoStoricoClienti";
    arrangement(data, arr, 8001, "20261206", "20261208", "MP", 90);
    arrangement(data, arr, 8301, "20261030", "20261102", "BB", 60);
    arrangement(data, arr, 8301, "20261030", "20261102", "HB", 40);
}

// Decodes one UTF-8 character at text[at], moving at past it.
char32_t nextCodePoint(const std::string& text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) {
        return lead;
    }
    const int extra = lead >= 0xE0 ? 2 : 1;
    char32_t code = lead & (extra == 2 ? 0x0F : 0x1F);
    for (int i = 0; i < extra; ++i) {
        code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    }
    return code;
}

// The frame characters come from the fixed table; other characters pass through as their own value
// when below 0x80 or from 0xA0 to 0xFF.
char boardByte(char32_t code) {
    static const std::map<char32_t, unsigned char> frame{
        {U'│', 179}, {U'┤', 180}, {U'┐', 191}, {U'└', 192}, {U'┴', 193}, {U'┬', 194},
        {U'├', 195}, {U'─', 196}, {U'┼', 197}, {U'┘', 217}, {U'┌', 218}};
    if (const auto found = frame.find(code); found != frame.end()) {
        return static_cast<char>(found->second);
    }
    // Code points 0x80 to 0x9F, and everything above 0xFF that is not in the table, fall through
    // to the throw.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        return static_cast<char>(code);  // Windows-1252 agrees with Latin-1 there
    }
    throw std::runtime_error("golden file character outside the board's code page");
}

// Hotel 6: texts that differ only in case.
void writeCaseHotel(HotelData& data) {
    data.insert("AnagraficaHotels", "AnagraficaHotels",
                {{"Numero", 6}, {"RagioneSociale", "HOTEL MAIUSCOLO"}});
    data.insert("Tableau", "Tableau", {{"NumeroHotel", 6}, {"Codice", 1}, {"Descrizione", "CASI"}});
    for (const char* number : {"B1", "B3", "B4", "b9"}) {
        room(data, 6, 1, number, "DOP");
    }
    for (auto [sigla, kind] : {std::pair{"HB", "M"}, {"FB", "p"}}) {
        data.insert("Arrangiamenti", "NomiArrangiamenti",
                    {{"NumeroHotel", 6}, {"Sigla", sigla}, {"Tipo", kind}});
    }
    const char* file = "Scheda_Cliente";
    data.insert(file, file,
                with(card(6, "B1", 9601, 1, "MINUSCOLO PARTITO", "20261201", "20261208"),
                     {{"DataPartenzaReale", "20261207"}, {"Partito", "s"}}));
    data.insert(file, file, card(6, "B3", 9603, 1, "PICCOLA P", "20261207", "20261210"));
    data.insert(file, file, card(6, "b9", 9609, 1, "FUORI", "20261201", "20261215"));
    for (auto [customer, code] : {std::pair{9601, "hb"}, {9603, "fb"}}) {
        data.insert("Arrangiamento", "Arrangiamento",
                    {{"NumeroHotel", 6},
                     {"CodiceCliente", customer},
                     {"DataInizio", "20261201"},
                     {"DataFine", "20261220"},
                     {"Arrangiamento", code}});
    }
    data.insert("Camere_Prenotazione", "Camere_Prenotazione",
                {{"NumeroHotel", 6},
                 {"NumeroCamera", "B4"},
                 {"NumeroPrenotazione", 790},
                 {"DataArrivo", "20261208"},
                 {"DataPartenza", "20261210"},
                 {"NumeroPersone", 2},
                 {"TipoPrenotazione", "C"}});
    data.insert("Scheda_Prenotazione", "Scheda_Prenotazione",
                {{"NumeroHotel", 6},
                 {"NumeroPrenotazione", 790},
                 {"TipoPrenotazione", "c"},
                 {"NomeCliente", "MINUSCOLA"}});
}

}  // namespace

// finish is called once, after every writer has inserted its rows.
void writeTestHotels(const std::filesystem::path& folder) {
    HotelData data(folder);
    writeSettings(data);
    writeRooms(data);
    writeCurrentGuests(data);
    writeReservations(data);
    writeHistory(data);
    writeCaseHotel(data);
    data.finish();
}

// Binary mode keeps CRLF pairs as they are; a file that cannot be opened throws with its path.
std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

namespace {

// PLANORA_SOURCE_DIR is a compile-time definition, so golden files are read from the source tree
// rather than the build folder.
std::filesystem::path goldenFile(const std::string& name) {
    return std::filesystem::path(PLANORA_SOURCE_DIR) / "tests" / "golden" / "board" /
           (name + ".txt");
}

}  // namespace

// Runs only when PLANORA_GOLDEN_UPDATE is exactly "1". Board bytes "A\r\nB\r\n" are written as the
// UTF-8 lines "A\n" and "B\n".
void updateGoldenWhenAsked(const std::string& name, std::string_view bytes) {
    const char* update = std::getenv("PLANORA_GOLDEN_UPDATE");
    if (update == nullptr || std::string_view(update) != "1") {
        return;
    }
    std::ofstream out(goldenFile(name), std::ios::binary);
    while (!bytes.empty()) {
        const std::size_t end = bytes.find("\r\n");
        out << board::boardLineToUtf8(bytes.substr(0, end)) << '\n';
        // When no CRLF is left, the rest is written as one last line with '\n' added, and the loop
        // ends.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 2);
    }
}

// Reverses the golden format: each '\n' becomes CRLF and every other character goes through
// boardByte.
std::string goldenBytes(const std::string& name) {
    const std::string text = readBytes(goldenFile(name));
    std::string bytes;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t code = nextCodePoint(text, at);
        if (code == U'\n') {
            bytes += "\r\n";
        } else {
            bytes += boardByte(code);
        }
    }
    return bytes;
}

// One function-static clock shared by all tests; its day is the same as dayRequest's reference
// date.
const board::FixedClock& testClock() {
    static const board::FixedClock clock({2026, 12, 8, 9, 30, 15});
    return clock;
}

// Hotel 1, layout 1, rooms "1" to "999", on the clock's day; tests change fields on a copy of it.
board::BoardRequest dayRequest() {
    board::BoardRequest request;
    request.hotel = 1;
    request.tableau = 1;
    request.firstRoom = "1";
    request.lastRoom = "999";
    request.referenceDate = "08/12/2026";
    return request;
}

}  // namespace planora::boardtest
