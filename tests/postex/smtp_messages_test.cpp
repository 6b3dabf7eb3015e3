// The Italian texts of postex's guarded sending, word for word.
#include <gtest/gtest.h>

#include <cerrno>

#include "messages/postex_messages.h"

namespace planora::msg {
namespace {

// Messages are compared word for word, so any change to a text breaks these tests. The 30 passed
// to smtpNoAnswerAfterMessage shows up as "30 secondi" inside the smtpMaybeDelivered sentence,
// which also quotes the server label.
TEST(PostexGuardMessages, UncertainDelivery) {
    EXPECT_EQ(smtpMaybeDelivered("posta:25", smtpNoAnswerAfterMessage(30)),
              "Il server di posta \"posta:25\" ha ricevuto tutto il messaggio ma non ha dato la "
              "risposta finale entro 30 secondi: la posta potrebbe essere stata consegnata. "
              "Chiedere ai destinatari se è arrivata prima di spedirla di nuovo");
    // Reasons can be nested: smtpNoFinalAnswer puts the connection-lost text in parentheses.
    EXPECT_EQ(smtpNoFinalAnswer(smtpConnectionLost()),
              "non ha dato la risposta finale (il collegamento si è interrotto)");
}

TEST(PostexGuardMessages, Reasons) {
    EXPECT_EQ(smtpConnectTimedOut(60), "il collegamento non si è stabilito entro 60 secondi");
    EXPECT_EQ(smtpNoGreeting(30), "il server non ha mandato il saluto entro 30 secondi");
    EXPECT_EQ(smtpNoAnswer("RCPT TO:<a@b.c>", 30),
              "il server non ha risposto a \"RCPT TO:<a@b.c>\" entro 30 secondi");
    // smtpNetworkReason maps errno values to texts; ECONNREFUSED gives exactly the
    // smtpConnectionRefused text.
    EXPECT_EQ(smtpNetworkReason(ECONNREFUSED), smtpConnectionRefused());
    EXPECT_EQ(smtpConnectionRefused(),
              "il collegamento è stato rifiutato (nessun server di posta in ascolto su quella "
              "porta)");
    EXPECT_EQ(smtpNetworkReason(EHOSTUNREACH), "il server non è raggiungibile");
    EXPECT_EQ(smtpNetworkReason(EACCES), "permesso negato");
    // A library error without a text of its own is shown by its number.
    EXPECT_EQ(smtpLibraryError(56), "errore di comunicazione n. 56");
}

// Refusals that happen before anything is sent: no AUTH offered, a non-ASCII address without
// SMTPUTF8, a clear-text password to a host that is not local, and a password file that others can
// read.
TEST(PostexGuardMessages, RefusalsBeforeSending) {
    EXPECT_EQ(smtpLoginNotOffered("posta:25", "ricevimento"),
              "Il server di posta \"posta:25\" non offre l'accesso (AUTH) per l'utente "
              "\"ricevimento\": il messaggio non è stato spedito senza accesso (controllare "
              "\"server\", \"port\" e \"security\")");
    EXPECT_EQ(smtpEightBitAddress("posta:25", "andré@x.it"),
              "L'indirizzo \"andré@x.it\" contiene lettere non ASCII, ma il server di posta "
              "\"posta:25\" non accetta indirizzi internazionali (SMTPUTF8): il messaggio non è "
              "stato spedito");
    EXPECT_EQ(configPasswordInClear("/d/postex.conf", "posta.x"),
              "Il file di impostazioni '/d/postex.conf' indica un accesso con security = none: "
              "la password passerebbe in chiaro verso \"posta.x\". Usare security = starttls o "
              "tls (security = none è ammesso solo verso questo computer, 127.0.0.1 o ::1)");
    // The file name is quoted twice, once inside the chmod command offered to the user.
    EXPECT_EQ(configSecretReadable("/d/pw"),
              "Il file '/d/pw' contiene la password del server di posta ma possono leggerlo "
              "anche altri utenti: renderlo leggibile solo al suo proprietario con chmod 600 "
              "'/d/pw' (o tenere la password in un file proprio di ogni utente indicato da "
              "\"password_file\")");
}

}  // namespace
}  // namespace planora::msg
