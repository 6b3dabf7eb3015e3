// The Italian texts of the preview, the e-mail hand-off and postex, word for word.

#include <gtest/gtest.h>

#include <cerrno>

#include "messages/messages.h"
#include "messages/postex_messages.h"
#include "messages/preview_messages.h"

namespace planora::msg {
namespace {

// Every text is compared whole, so a change of wording must be made in the message and here
// together.
TEST(PreviewMessages, Texts) {
    EXPECT_EQ(previewTitle(), "Anteprima di Stampa");
    EXPECT_EQ(mailTitle(), "Invio e-mail");
    // The "." component of "/dati/./FD07" is dropped from the path shown.
    EXPECT_EQ(boardFileMissing("/dati/./FD07"),
              "Il file del tableau '/dati/FD07' non esiste: crearlo prima con \"Stampa\" nella "
              "finestra principale");
    // The trailing slash of the planora folder is dropped from the text.
    EXPECT_EQ(mailProgramNotFound("postex", "/opt/planora/bin/"),
              "Il programma di posta 'postex' non si trova né nella cartella di planora "
              "'/opt/planora/bin' né nelle cartelle della variabile PATH");
    // The errno value is turned into its Italian description: EACCES reads "permesso negato".
    EXPECT_EQ(cannotStartMailProgram("/usr/bin/postex", EACCES),
              "Impossibile avviare il programma di posta '/usr/bin/postex': permesso negato");
    // The exit status is shown in parentheses at the end of the sentence.
    EXPECT_EQ(mailProgramFailed("/usr/bin/postex", 1),
              "Il programma di posta '/usr/bin/postex' non ha spedito il tableau (stato 1)");
    EXPECT_EQ(mailProgramKilled("/usr/bin/postex", 9),
              "Il programma di posta '/usr/bin/postex' è stato interrotto dal segnale 9");
}

TEST(PostexMessages, HandOffAndSettings) {
    // The text names the file and the "E-mail" command of the preview that creates it.
    EXPECT_EQ(handOffMissing("/dati/e-mail3.txt"),
              "Il file da spedire '/dati/e-mail3.txt' non esiste: crearlo con \"E-mail\" "
              "nell'anteprima di stampa");
    EXPECT_EQ(handOffWithoutSubjectLine("/dati/e-mail.txt"),
              "Il file da spedire '/dati/e-mail.txt' non inizia con la riga OGGETTO");
    // Settings messages name the file and, where one applies, the line number.
    EXPECT_EQ(configNotKeyValue("/dati/postex.conf", 4),
              "Il file di impostazioni '/dati/postex.conf', riga 4: la riga non è nella forma "
              "\"chiave = valore\"");
    // The unknown key is quoted and followed by the full list of accepted keys, in this order.
    EXPECT_EQ(configUnknownKey("/d/postex.conf", 2, "porta"),
              "Il file di impostazioni '/d/postex.conf', riga 2: la chiave \"porta\" non è "
              "prevista (chiavi: server, port, security, user, password, password_file, from, "
              "to, ca_file)");
    EXPECT_EQ(configRepeatedKey("/d/postex.conf", 3, "to"),
              "Il file di impostazioni '/d/postex.conf', riga 3: la chiave \"to\" compare più di "
              "una volta");
    EXPECT_EQ(configMissingKey("/d/postex.conf", "from"),
              "Il file di impostazioni '/d/postex.conf' non indica \"from\", che è obbligatorio");
    // The last argument, a description of the allowed values, ends the sentence after "deve
    // essere".
    EXPECT_EQ(configBadValue("/d/postex.conf", "port", "x", "un numero da 1 a 65535"),
              "Il file di impostazioni '/d/postex.conf': \"port\" vale \"x\", ma deve essere un "
              "numero da 1 a 65535");
    EXPECT_EQ(configPasswordWithoutUser("/d/postex.conf"),
              "Il file di impostazioni '/d/postex.conf' indica una password ma non \"user\", "
              "l'utente a cui appartiene");
    EXPECT_EQ(configUserWithoutPassword("/d/postex.conf"),
              "Il file di impostazioni '/d/postex.conf' indica \"user\" ma né \"password\" né "
              "\"password_file\"");
    EXPECT_EQ(emptyPasswordFile("/d/pw"), "Il file della password '/d/pw' è vuoto");
}

// Servers are shown as host:port, and the system's reason follows the colon.
TEST(PostexMessages, Sending) {
    EXPECT_EQ(smtpCannotConnect("posta:25", "Connection refused"),
              "Impossibile collegarsi con il server di posta \"posta:25\": Connection refused");
    // The text also tells the user to set security = tls when the server uses TLS from the start.
    EXPECT_EQ(smtpNoStartTls("posta:587"),
              "Il collegamento con il server di posta \"posta:587\" non può essere protetto: il "
              "server non offre STARTTLS (impostare security = tls se il server usa TLS fin "
              "dall'inizio)");
    EXPECT_EQ(smtpTlsFailed("posta:465", "certificato scaduto"),
              "Il collegamento protetto (TLS) con il server di posta \"posta:465\" non è "
              "riuscito: certificato scaduto");
    EXPECT_EQ(smtpLoginRefused("posta:587", "ricevimento", "535 no"),
              "Il server di posta \"posta:587\" ha rifiutato l'accesso dell'utente "
              "\"ricevimento\" (risposta: \"535 no\")");
    // With an empty reply the parenthesis says there was no reply instead of quoting an empty
    // string.
    EXPECT_EQ(smtpLoginRefused("posta:587", "ricevimento", ""),
              "Il server di posta \"posta:587\" ha rifiutato l'accesso dell'utente "
              "\"ricevimento\" (nessuna risposta)");
    EXPECT_EQ(smtpCommandRefused("posta:25", "RCPT TO:<a@b.c>", "550 sconosciuto"),
              "Il server di posta \"posta:25\" ha rifiutato \"RCPT TO:<a@b.c>\" (risposta: \"550 "
              "sconosciuto\"); il messaggio non è stato spedito");
    // smtpFailed adds "(risposta: ...)" only when a reply is given, as the next check shows.
    EXPECT_EQ(smtpFailed("posta:25", "timeout", ""),
              "Invio tramite il server di posta \"posta:25\" non riuscito: timeout");
    EXPECT_EQ(smtpFailed("posta:25", "errore", "451 dopo"),
              "Invio tramite il server di posta \"posta:25\" non riuscito: errore (risposta: "
              "\"451 dopo\")");
    // The recipients appear exactly as passed in, commas included.
    EXPECT_EQ(mailSent("posta:25", "a@b.c, d@e.f"),
              "Tableau spedito a a@b.c, d@e.f tramite il server di posta \"posta:25\"");
}

TEST(PostexMessages, DesktopMail) {
    // The missing settings file is named twice, and xdg-utils is suggested as the other way out.
    EXPECT_EQ(desktopMailMissing("xdg-email", "/d/postex.conf"),
              "Manca '/d/postex.conf' e il programma \"xdg-email\" non si trova nelle cartelle "
              "della variabile PATH: scrivere '/d/postex.conf' con il server di posta, oppure "
              "installare xdg-utils");
    EXPECT_EQ(desktopMailFailed("xdg-email", 3),
              "Il programma di posta del desktop (\"xdg-email\") non ha aperto il messaggio "
              "(stato 3)");
    EXPECT_EQ(desktopMailOpened("xdg-email"),
              "Tableau aperto nel programma di posta del desktop (xdg-email)");
    EXPECT_EQ(postexTitle(), "Postex - invio del tableau");
    // Only the first line of the usage text is fixed: rfind from position 0 can only match at the
    // start.
    EXPECT_EQ(postexUsage().rfind("Uso: postex [--data CARTELLA] [--no-window]\n", 0), 0u);
}

}  // namespace
}  // namespace planora::msg
