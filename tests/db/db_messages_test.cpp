// The texts of failures that the tests cannot bring about on demand (a file libmdb half reads,
// SQLite out of memory, a table of four billion rows): pinned here as the user reads them.

#include <gtest/gtest.h>

#include "messages/db_messages.h"

namespace planora::msg {
namespace {

// Each reason comes from its own function and is passed to cannotReadAccessTable or
// cannotOpenAccess, which puts it after a colon. The first case shows that the path given as
// "/dati/./Scheda_Cliente.mdb" is quoted as "/dati/Scheda_Cliente.mdb", without the "." component.
TEST(DbMessages, AccessReaderReasons) {
    EXPECT_EQ(cannotReadAccessTable("Scheda_Cliente", "/dati/./Scheda_Cliente.mdb",
                                    accessTableUnreadable()),
              "Impossibile leggere la tabella \"Scheda_Cliente\" del file "
              "'/dati/Scheda_Cliente.mdb': la tabella non si può aprire");
    // Same sentence as above, with the reason for a table that the file no longer lists.
    EXPECT_EQ(cannotReadAccessTable("Tableau", "/dati/Tableau.mdb", accessTableGone()),
              "Impossibile leggere la tabella \"Tableau\" del file '/dati/Tableau.mdb': la "
              "tabella non c'è più nel file");
    // Opening the file has its own lead-in, "come database Access", which differs from the one for
    // reading a single table of it.
    EXPECT_EQ(cannotOpenAccess("/dati/Tableau.mdb", accessNoTableList()),
              "Impossibile aprire il file '/dati/Tableau.mdb' come database Access: l'elenco "
              "delle sue tabelle non si può leggere");
}

TEST(DbMessages, SqliteReasons) {
    // The database message names the file, then the table in brackets, then the reason given by
    // outOfMemory after a colon.
    EXPECT_EQ(cannotReadDatabase("/dati/Tableau.sqlite", "Tableau", outOfMemory()),
              "Impossibile leggere il file di database '/dati/Tableau.sqlite' (tabella "
              "\"Tableau\"): memoria esaurita");
    // The numeric code and SQLite's own English text are both kept as given, the text inside
    // brackets.
    EXPECT_EQ(sqliteError(522, "disk I/O error"), "errore 522 di SQLite (disk I/O error)");
}

// Each StreamProblem value gives a lowercase clause with no final stop, of the same shape as the
// reasons passed to the messages above.
TEST(DbMessages, ReaderStreamProblems) {
    EXPECT_EQ(streamProblem(StreamProblem::TrailingBytes), "un messaggio ha byte in più");
    EXPECT_EQ(streamProblem(StreamProblem::EndsInsideMessage),
              "i dati finiscono a metà di un messaggio");
    EXPECT_EQ(streamProblem(StreamProblem::UnknownValueKind), "un valore è di un tipo sconosciuto");
    EXPECT_EQ(streamProblem(StreamProblem::UnknownColumnType),
              "una colonna è di un tipo sconosciuto");
    EXPECT_EQ(streamProblem(StreamProblem::CannotWrite), "impossibile scrivere i dati letti");
}

TEST(DbMessages, NamesAndValuesStayOnOneLine) {
    // A newline inside a table name comes out as the two characters backslash and n, so the
    // message stays on one line.
    EXPECT_EQ(tableNotFound("Camere\nPrenotate", "/dati/Camere.sqlite"),
              "La tabella \"Camere\\nPrenotate\" non esiste nel file di database "
              "'/dati/Camere.sqlite'");
    EXPECT_EQ(tooManyRows("Scheda_Cliente"), "La tabella \"Scheda_Cliente\" ha troppe righe");
    // With the two empty strings as its other arguments, fieldNotFound gives only the field's name
    // and says nothing about where it was looked for.
    EXPECT_EQ(fieldNotFound("Piano", "", ""), "Il campo \"Piano\" non esiste");
}

// Each AccessDamage value adds its own bracketed detail after the shared lead "il file sembra
// danneggiato". The result can stand alone or serve as the reason given to cannotReadAccessTable
// or cannotOpenAccess.
TEST(DbMessages, AccessDamageReasons) {
    EXPECT_EQ(cannotReadAccessTable("NumeriCamere", "/dati/NumeriCamere.mdb",
                                    accessDamaged(AccessDamage::PageNotOfTable)),
              "Impossibile leggere la tabella \"NumeriCamere\" del file "
              "'/dati/NumeriCamere.mdb': il file sembra danneggiato (una pagina assegnata alla "
              "tabella non è dei suoi dati)");
    EXPECT_EQ(accessDamaged(AccessDamage::PagePastEnd),
              "il file sembra danneggiato (la tabella ha pagine oltre la fine del file)");
    EXPECT_EQ(accessDamaged(AccessDamage::MapPageWrong),
              "il file sembra danneggiato (la mappa delle pagine della tabella non è valida)");
    EXPECT_EQ(accessDamaged(AccessDamage::RowOffsetsOutOfPage),
              "il file sembra danneggiato (una riga è posta fuori dalla sua pagina)");
    EXPECT_EQ(accessDamaged(AccessDamage::DefinitionUnreadable),
              "il file sembra danneggiato (la definizione della tabella non si può leggere)");
    EXPECT_EQ(cannotOpenAccess("/dati/Tableau.mdb", accessDamaged(AccessDamage::CatalogUnreadable)),
              "Impossibile aprire il file '/dati/Tableau.mdb' come database Access: il file "
              "sembra danneggiato (l'elenco delle sue tabelle non si può leggere)");
    EXPECT_EQ(accessDamaged(AccessDamage::HeaderUnreadable),
              "il file sembra danneggiato (la sua prima pagina non è quella di un database "
              "Access)");
    // The two counts go into the damage text in order: 3 is the number of rows read, and 5 is the
    // number the table's definition gives.
    EXPECT_EQ(accessRowCountDiffers(3, 5),
              "il file sembra danneggiato (si leggono 3 righe, la definizione della tabella ne "
              "conta 5)");
}

}  // namespace
}  // namespace planora::msg
