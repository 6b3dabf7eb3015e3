/*
 * Builds one board. From the request it derives the reference date key and, when a valid selection
 * date is given, a selection key that switches from the day's stays to that date's arrivals or
 * departures. BoardRun opens every database and record set in its constructor. build then writes
 * the title and the header rules, one framed row per room that ends up with a name, and finally
 * the bottom rule and the totals. Guests, reservations and arrangements are found by findFirst and
 * findNext on the shared record sets. Counts go into the RunContext's totals and tally, which
 * finish writes out before the file is saved.
 */
#include "board/builder.h"

#include "board/amount.h"
#include "board/board_file.h"
#include "board/composer.h"
#include "board/counts.h"
#include "board/helpers.h"
#include "board/room_line.h"
#include "board/room_line_fields.h"
#include "board/run_context.h"
#include "db/error.h"
#include "db/quote.h"
#include "messages/board_messages.h"

namespace planora::board {

namespace {

constexpr const char* kRoomsSql =
    "Select * From NumeriCamere Where TipoCamera In (Select Sigla From TipiCamere In "
    "'TipiCamere.mdb' Where (Tipologia = 'C' or Tipologia = 'A'));";

struct Keys {
    std::string reference;
    std::string selection;  // empty: day mode
};

// The reference key is always built. The selection date is first passed through FormattaData and
// is kept only when DataValida accepts it, so an empty or invalid selection means day mode rather
// than an error.
Keys computeKeys(const BoardRequest& request, const Clock& clock) {
    Keys keys{dateKey(request.referenceDate), {}};
    std::string selection = request.selectionDate;
    FormattaData(selection, clock);
    GiorniMese giorniMese;
    if (DataValida(selection, giorniMese)) {
        keys.selection = dateKey(selection);
    }
    return keys;
}

struct BuilderSets {
    db::RecordSet rooms, hotels, tableaux, agencies, companies, reservations, arrangementNames;
    db::RecordSet guests, bookedRooms, arrangements;
};

// Each database is opened through the run, by name, before any record set is made from it.
void openDatabases(RunContext& run) {
    for (const char* name :
         {"NumeriCamere.mdb", "AnagraficaHotels.mdb", "Tableau.mdb", "Scheda_Cliente.mdb",
          "Ditta_Intestataria.mdb", "Arrangiamento.mdb", "Camere_Prenotazione.mdb",
          "Scheda_Prenotazione.mdb", "Arrangiamenti.mdb", "AgenzieAbituali.mdb"}) {
        run.database(name);
    }
}

// The guests and booked rooms of the mode: the day, or the arrivals or departures of the
// selection date.
void openStays(RunContext& run, BuilderSets& sets, std::int16_t hotel, const Keys& keys) {
    // Day mode takes the guests whose stay covers the key, departure day included, ordered by room
    // and then by party order. Booked rooms need a departure later than the key, so those leaving
    // on the key day are left out.
    const std::string where = " Where " + hotelIs(hotel);
    if (keys.selection.empty()) {
        const std::string key = db::quote(keys.reference);
        sets.guests = run.recordSet(
            "Scheda_Cliente.mdb", "Select * From Scheda_Cliente" + where +
                                      " and DataArrivo <= " + key + " and DataPartenza >= " + key +
                                      " Order by NumeroCamera,NumeroProgressivo;");
        sets.bookedRooms = run.recordSet("Camere_Prenotazione.mdb",
                                         "Select * From Camere_Prenotazione" + where +
                                             " and DataArrivo <= " + key + " and DataPartenza > " +
                                             key + " Order by NumeroCamera;");
        return;
    }
    // Selection mode takes the arrivals or the departures on the selection date, as
    // options().arrivi chooses, with no order requested.
    const std::string test = run.options().arrivi ? " and DataArrivo = " : " and DataPartenza = ";
    const std::string selection = test + db::quote(keys.selection);
    sets.guests =
        run.recordSet("Scheda_Cliente.mdb", "Select * From Scheda_Cliente" + where + selection);
    sets.bookedRooms = run.recordSet("Camere_Prenotazione.mdb",
                                     "Select * From Camere_Prenotazione" + where + selection);
}

BuilderSets openSets(RunContext& run, std::int16_t hotel, const Keys& keys) {
    openDatabases(run);
    BuilderSets sets;
    run.recordSet("Scheda_Cliente.mdb", "Scheda_Cliente");
    sets.rooms = run.recordSet("NumeriCamere.mdb", kRoomsSql, "[NumeroCamera]");
    sets.hotels = run.recordSet("AnagraficaHotels.mdb", "AnagraficaHotels");
    sets.tableaux = run.recordSet("Tableau.mdb", "Tableau");
    sets.agencies = run.recordSet("AgenzieAbituali.mdb", "AgenzieAbituali");
    sets.companies = run.recordSet("Ditta_Intestataria.mdb", "Ditta_Intestataria");
    sets.reservations = run.recordSet("Scheda_Prenotazione.mdb", "Scheda_Prenotazione");
    sets.arrangementNames = run.recordSet("Arrangiamenti.mdb", "NomiArrangiamenti");
    openStays(run, sets, hotel, keys);
    const std::string key = db::quote(keys.reference);
    // Arrangements in force on the reference day: begun on or before it, ending after it.
    sets.arrangements = run.recordSet(
        "Arrangiamento.mdb",
        "Select * From Arrangiamento Where DataInizio <= " + key + " and DataFine > " + key);
    return sets;
}

StayFlags currentFlags(const db::RecordSet& guest, const std::string& key) {
    const bool gone = textOf(guest, "Partito") == "S";
    const std::string arrival = textOf(guest, "DataArrivo");
    const std::string departure = textOf(guest, "DataPartenza");
    const std::string realDeparture = textOf(guest, "DataPartenzaReale");
    StayFlags flags;
    // Dates are compared as text against the key. With key K, a guest not gone who arrived before
    // K and leaves after K is present and stayingOver. One who arrives on K is arriving and
    // present but not stayingOver. One who leaves on K is departing and, unless the real departure
    // is later, not present.
    flags.present = (!gone && departure > key) || realDeparture > key;
    flags.stayingOver = flags.present && arrival < key;
    flags.arriving = arrival == key;
    flags.departing = departure == key || realDeparture == key;
    return flags;
}

bool isCounted(const db::RecordSet& guest, const std::string& key) {
    // A guest is dropped only when marked gone (Partito "S") and the real departure is not after
    // the key.
    return textOf(guest, "Partito") != "S" || textOf(guest, "DataPartenzaReale") > key;
}

bool isShownReservation(const std::string& kind) {
    // Only reservation kinds C, O, D and T reach the board; every other kind is skipped.
    return kind == "C" || kind == "O" || kind == "D" || kind == "T";
}

// One run of CreaTableau: the steps of the build over the run's shared state.
class BoardRun {
  public:
    // Members are initialised in declaration order: keys_ before run_, and both before sets_,
    // which opens its record sets through run_ using keys_. Reordering the fields below would open
    // the sets through a context not yet built.
    BoardRun(const BoardRequest& request, const BoardOptions& options, const BoardContext& context,
             const Clock& clock)
        : request_(request),
          context_(context),
          clock_(clock),
          keys_(computeKeys(request, clock)),
          run_(context.dataFolder, options),
          sets_(openSets(run_, request.hotel, keys_)),
          filter_(options) {}

    // The order is fixed: the header lines, then the room rows, which also fill the totals, then
    // finish, which needs the totals complete.
    BoardResult build() {
        writeHeader();
        roomLoop();
        return finish();
    }

  private:
    void writeHeader() {
        TitleParts title;
        title.referenceDate = request_.referenceDate;
        // A hotel or tableau that is not found leaves its part out of the title instead of failing
        // the run.
        sets_.hotels.findFirst("Numero = " + std::to_string(request_.hotel));
        title.hotelFound = !sets_.hotels.noMatch();
        if (title.hotelFound) {
            title.hotelName = textOf(sets_.hotels, "RagioneSociale");
        }
        sets_.tableaux.findFirst(hotelIs(request_.hotel) +
                                 " and Codice = " + std::to_string(request_.tableau));
        title.tableauFound = !sets_.tableaux.noMatch();
        if (title.tableauFound) {
            title.tableauName = textOf(sets_.tableaux, "Descrizione");
        }
        // The clock may throw here, as SystemClock does for a malformed PLANORA_NOW, before any
        // line is stored.
        file_.add(titleLine(title, clock_.now()));
        file_.add(grid::topRule());
        file_.add(grid::firstTitleLine());
        file_.add(grid::secondTitleLine());
        file_.add(grid::middleRule());
    }

    void roomLoop() {
        walkRooms(sets_.rooms, request_.hotel, request_.tableau, request_.firstRoom,
                  request_.lastRoom, [this] {
                      std::string row = buildRoom();
                      // A room whose name field stays blank gets no row. Each kept row is followed
                      // by a middle rule, and finish adds the bottom rule after the last of them.
                      if (!grid::isBlank(row, grid::kNome)) {
                          file_.add(std::move(row));
                          file_.add(grid::middleRule());
                      }
                  });
    }

    std::string buildRoom() {
        RoomValues room;
        room.number = textOf(sets_.rooms, "NumeroCamera");
        std::string row = startRow(room.number, textOf(sets_.rooms, "TipoCamera"));
        // Current guests come first; a reservation is looked at only when no kept guest gave a
        // first name.
        guestWalk(room);
        if (trimBlanks(room.names[0]).empty()) {
            takeReservation(room);
        }
        // fillRow writes the gathered values into the row and may add to the tally. addArrangement
        // is passed as a flag here but as its value to RigaCamera.
        fillRow(row, room, RowFill{request_.hotel, request_.addArrangement != 0, room.agency},
                sets_.arrangementNames, run_.tally());
        if (trimBlanks(room.names[0]).empty()) {
            // When there is still no name, RigaCamera rebuilds the row for this one room (first
            // and last room are both room.number), using the selection key, and the row from
            // fillRow is dropped.
            row = RigaCamera(run_, request_.hotel, request_.tableau, room.number, room.number,
                             request_.referenceDate, request_.addArrangement, keys_.selection);
        }
        return row;
    }

    void guestWalk(RoomValues& room) {
        const std::string criteria =
            hotelIs(request_.hotel) + " and NumeroCamera = " + db::quote(room.number);
        db::RecordSet& guests = sets_.guests;
        // Walks every guest of this hotel and room in the shared set. While takeGuest runs, the
        // set's current record is the guest being taken.
        for (guests.findFirst(criteria); !guests.noMatch(); guests.findNext(criteria)) {
            if (filter_.keeps(sets_.companies, request_.hotel, guests) &&
                isCounted(guests, keys_.reference)) {
                takeGuest(room);
            }
        }
    }

    void takeGuest(RoomValues& room) {
        const db::RecordSet& guest = sets_.guests;
        // Every kept guest counts in room.guests, party head or not.
        room.guests += 1;
        // NumeroComponente 1 marks the party head; only heads supply the agency, the amount and
        // the arrangement.
        const bool partyHead = numberOf(guest, "NumeroComponente") == 1;
        countStay(currentFlags(guest, keys_.reference), partyHead, run_.totals(), room.state);
        takeStay(room, textOf(guest, "DataArrivo"), textOf(guest, "DataPartenza"),
                 textOf(guest, "Commento"));
        if (partyHead) {
            takeHeadDetails(room);
        }
        addName(room, textOf(guest, "NomeCliente"));
        takeCompany(sets_.companies, request_.hotel, customerOf(guest, room), room);
    }

    // Agency, amount and arrangement of a party head; a leader's arrangement when it has none.
    void takeHeadDetails(RoomValues& room) {
        const db::RecordSet& guest = sets_.guests;
        takeAgency(room);
        // Because the amount is cleared for each head, a later party head in the same room
        // replaces the amount of an earlier one.
        room.amount = {};
        takeArrangements(sets_.arrangements, customerIs(request_.hotel, customerOf(guest, room)),
                         room, true);
        // The group leader is tried before the family leader, and each only while the arrangement
        // is still empty and the leader's code is above zero. Example: no arrangement of their
        // own, a group leader code of 0 and a family leader code of 12 give the family leader's
        // arrangement.
        for (const char* leader : {"CodiceCapoGruppo", "CodiceCapoFamiglia"}) {
            const double code = codeOf(guest, {room.number, "Scheda_Cliente", leader});
            if (room.arrangement.empty() && code > 0) {
                takeArrangements(sets_.arrangements, customerIs(request_.hotel, code), room, false);
            }
        }
    }

    void takeAgency(RoomValues& room) {
        const msg::FieldPlace place{room.number, "Scheda_Cliente", "CodiceAgenzia"};
        // A null CodiceAgenzia means no agency; the null test comes before codeOf reads the code.
        if (sets_.guests.field(place.field).isNull()) {
            return;
        }
        sets_.agencies.findFirst(hotelIs(request_.hotel) +
                                 " and Codice = " + decimalText(codeOf(sets_.guests, place)));
        // The first agency found stays, so a later head in the room does not replace it.
        if (!sets_.agencies.noMatch() && room.agency.empty()) {
            room.agency = textOf(sets_.agencies, "RagioneSociale");
        }
    }

    // A reservation still to arrive in a room that no current guest fills.
    void takeReservation(RoomValues& room) {
        db::RecordSet& booked = sets_.bookedRooms;
        // Only a room booked to arrive on the reference day, for at least one person, with a
        // booking kind other than 'A' qualifies; the first such row is taken.
        booked.findFirst(hotelIs(request_.hotel) + " and NumeroCamera = " + db::quote(room.number) +
                         " and DataArrivo = " + db::quote(keys_.reference) +
                         " and NumeroPersone > 0 and TipoPrenotazione <> 'A'");
        if (booked.noMatch()) {
            return;
        }
        db::RecordSet& reservation = sets_.reservations;
        // The reservation header is found by the booked room's NumeroPrenotazione. It must exist,
        // its Ditta must pass the filter and its kind must be one that isShownReservation accepts.
        reservation.findFirst(hotelIs(request_.hotel) + " and NumeroPrenotazione = " +
                              decimalText(codeOf(booked, {room.number, "Camere_Prenotazione",
                                                          "NumeroPrenotazione"})));
        if (reservation.noMatch() || !filter_.matches(textOf(reservation, "Ditta")) ||
            !isShownReservation(textOf(reservation, "TipoPrenotazione"))) {
            return;
        }
        takeBookedRoom(room);
    }

    void takeBookedRoom(RoomValues& room) {
        const db::RecordSet& booked = sets_.bookedRooms;
        const db::RecordSet& reservation = sets_.reservations;
        takeStay(room, textOf(booked, "DataArrivo"), textOf(booked, "DataPartenza"),
                 textOf(booked, "Note"));
        // The booked number of persons replaces the guest count and is added to the arrivals
        // total.
        room.guests = personsOf(booked.field("NumeroPersone"),
                                {room.number, "Camere_Prenotazione", "NumeroPersone"});
        addToCounter(run_.totals().arrivi, room.guests, msg::Counter::Arrivi);
        room.names[0] = textOf(reservation, "NomeCliente");
        // The second name line marks the room as still to arrive.
        room.names[1] = "(in arrivo)";
        // A company, arrangement or amount already set by a guest wins over the booking; the
        // agency always comes from the reservation.
        if (room.company.empty()) {
            room.company = textOf(reservation, "Ditta");
        }
        if (room.arrangement.empty()) {
            room.arrangement = textOf(booked, "Trattamento");
        }
        if (room.amount.scaled == 0) {
            room.amount =
                currencyOf(booked.field("Prezzo"), {room.number, "Camere_Prenotazione", "Prezzo"});
        }
        room.state = "IN ARRIVO";
        room.agency = textOf(reservation, "Agenzia");
    }

    BoardResult finish() {
        Totals& totals = run_.totals();
        // Summed in 64 bits, so four counters that each fit an int always fit.
        totals.generale = static_cast<long long>(totals.pn) + totals.bb + totals.hb + totals.fb;
        file_.add(grid::bottomRule());
        for (std::string& line : totalsLines(totals)) {
            file_.add(std::move(line));
        }
        // The file is written before the run is closed, and the result copies the totals and
        // warnings that the rows gathered.
        BoardResult result{file_.write(context_.dataFolder, context_.stationCode), totals,
                           run_.tally().warnings};
        run_.close();
        return result;
    }

    // These are references to the caller's objects, so BoardRun must not outlive the request, the
    // context or the clock; CreaTableau keeps it within one full expression.
    const BoardRequest& request_;
    const BoardContext& context_;
    const Clock& clock_;
    Keys keys_;
    RunContext run_;
    BuilderSets sets_;
    CompanyFilter filter_;
    BoardFile file_;
};

}  // namespace

BoardResult CreaTableau(const BoardRequest& request, const BoardOptions& options,
                        const BoardContext& context) {
    // When the context brings no clock, a SystemClock on this frame serves the call. Tests can
    // pass a FixedClock, while the program reads the system time or PLANORA_NOW.
    const SystemClock systemClock;
    const Clock& clock = context.clock != nullptr ? *context.clock : systemClock;
    return BoardRun(request, options, context, clock).build();
}

}  // namespace planora::board
