/*
 * Builds the Italian texts of postex: its usage, errors in the postex.conf settings, failures of
 * the SMTP dialogue and of the desktop mail program, and the lines reporting success. Full
 * sentences name the server through theServer and files through quoted; reason builders such as
 * smtpConnectTimedOut or smtpNetworkReason return lower-case fragments that slot into
 * smtpCannotConnect, smtpFailed or smtpMaybeDelivered. A server reply is appended through
 * withReply. The functions keep no state and only format their arguments.
 */
#include "messages/postex_messages.h"

#include "messages/messages.h"

#include <cerrno>

namespace planora::msg {

namespace {

// Prefix for errors tied to one line of the settings file; it ends in ": " so the caller appends a
// lower-case problem, giving e.g. "Il file di impostazioni '/d/postex.conf', riga 3: la riga non è
// nella forma ...".
std::string inFile(const std::filesystem::path& file, int line) {
    return "Il file di impostazioni " + quoted(file) + ", riga " + std::to_string(line) + ": ";
}

// "server di posta "host:port"", to follow "il" or "Il".
std::string theServer(std::string_view server) {
    // The server text is inserted as given, without printable.
    return "server di posta \"" + std::string(server) + "\"";
}

// An empty reply is stated as "(nessuna risposta)" rather than shown as empty quotes; the leading
// space lets the result follow a quoted word directly.
std::string withReply(std::string_view reply) {
    return reply.empty() ? std::string(" (nessuna risposta)")
                         : " (risposta: \"" + std::string(reply) + "\")";
}

}  // namespace

std::string postexTitle() {
    return "Postex - invio del tableau";
}

std::string postexUsage() {
    // The ports, time limits and exit codes in this text are literals, not taken from any
    // constant, so changing one of those values means editing this text as well.
    return "Uso: postex [--data CARTELLA] [--no-window]\n"
           "\n"
           "Spedisce per posta elettronica il tableau che l'anteprima di stampa di planora ha\n"
           "scritto nel file \"e-mail\" + codice della stazione + \".txt\" della cartella dei "
           "dati\n"
           "(il codice è il valore della variabile PCLocal, vuoto se non è impostata).\n"
           "\n"
           "Il file inizia con la riga OGGETTO; l'oggetto del messaggio è la prima riga non\n"
           "vuota che la segue (senza spazi in testa e in coda, gli spazi ripetuti ridotti a "
           "uno);\n"
           "il testo del messaggio è tutto ciò che segue la riga OGGETTO, spedito come testo\n"
           "semplice UTF-8 senza andare a capo diversamente, e anche come allegato "
           "\"tableau.txt\".\n"
           "\n"
           "Se la cartella dei dati contiene \"postex.conf\", il messaggio parte via SMTP. Il "
           "file\n"
           "ha una impostazione \"chiave = valore\" per riga (righe vuote e che iniziano con # o "
           ";\n"
           "sono ignorate):\n"
           "  server         nome o indirizzo del server di posta (obbligatorio)\n"
           "  port           porta (predefinita: 587 con starttls, 465 con tls, 25 con none)\n"
           "  security       starttls (predefinito), tls oppure none\n"
           "  user           utente per l'accesso al server\n"
           "  password       la sua password, oppure\n"
           "  password_file  un file la cui prima riga è la password (relativo alla cartella dei\n"
           "                 dati, o assoluto, o ~/...): meglio un file di ogni utente fuori "
           "dalla\n"
           "                 cartella condivisa, leggibile solo a lui (chmod 600)\n"
           "  from           indirizzo del mittente (obbligatorio)\n"
           "  to             indirizzi dei destinatari separati da virgole (obbligatorio)\n"
           "  ca_file        certificati delle autorità di cui fidarsi oltre a quelle del sistema\n"
           "                 (per un server con un certificato proprio)\n"
           "\n"
           "Senza \"postex.conf\" il messaggio è aperto nel programma di posta del desktop con\n"
           "xdg-email --subject OGGETTO --body TESTO.\n"
           "\n"
           "Un file con la password (postex.conf con \"password\", o quello di \"password_file\")\n"
           "che altri utenti possono leggere è rifiutato. Con security = none un accesso è\n"
           "ammesso solo verso questo computer (127.0.0.1, ::1).\n"
           "\n"
           "Ogni passo del dialogo con il server ha un limite: il collegamento (TLS e accesso\n"
           "compresi) 60 secondi; il saluto, la risposta a ogni comando e la risposta finale\n"
           "dopo il messaggio 30 secondi ciascuno.\n"
           "\n"
           "Esce con:\n"
           "  0  il server ha accettato il messaggio (o il programma di posta del desktop lo ha\n"
           "     ricevuto)\n"
           "  1  il messaggio non è partito: scrive il motivo\n"
           "  2  riga di comando errata\n"
           "  3  il server ha ricevuto tutto il messaggio senza dare la risposta finale:\n"
           "     la posta potrebbe essere stata consegnata; prima di spedire di nuovo\n"
           "     chiedere ai destinatari se è arrivata\n"
           "Se c'è uno schermo, mostra il motivo anche in una finestra.\n"
           "\n"
           "Opzioni:\n"
           "  --data CARTELLA  la cartella dei dati (predefinita: la cartella corrente)\n"
           "  --no-window      nessuna finestra: il motivo lo mostra chi ha avviato postex\n"
           "  --help           mostra questo aiuto\n";
}

std::string handOffMissing(const std::filesystem::path& file) {
    return "Il file da spedire " + quoted(file) +
           " non esiste: crearlo con \"E-mail\" nell'anteprima di stampa";
}

std::string handOffWithoutSubjectLine(const std::filesystem::path& file) {
    return "Il file da spedire " + quoted(file) + " non inizia con la riga OGGETTO";
}

std::string configNotKeyValue(const std::filesystem::path& file, int line) {
    return inFile(file, line) + "la riga non è nella forma \"chiave = valore\"";
}

// The nine keys listed here are the same nine described in the usage text.
std::string configUnknownKey(const std::filesystem::path& file, int line, std::string_view key) {
    return inFile(file, line) + "la chiave \"" + std::string(key) +
           "\" non è prevista (chiavi: server, port, security, user, password, password_file, "
           "from, to, ca_file)";
}

std::string configRepeatedKey(const std::filesystem::path& file, int line, std::string_view key) {
    return inFile(file, line) + "la chiave \"" + std::string(key) + "\" compare più di una volta";
}

std::string configMissingKey(const std::filesystem::path& file, std::string_view key) {
    return "Il file di impostazioni " + quoted(file) + " non indica \"" + std::string(key) +
           "\", che è obbligatorio";
}

std::string configBadValue(const std::filesystem::path& file, std::string_view key,
                           std::string_view value, std::string_view expected) {
    return "Il file di impostazioni " + quoted(file) + ": \"" + std::string(key) + "\" vale \"" +
           std::string(value) + "\", ma deve essere " + std::string(expected);
}

std::string configPasswordWithoutUser(const std::filesystem::path& file) {
    return "Il file di impostazioni " + quoted(file) +
           " indica una password ma non \"user\", l'utente a cui appartiene";
}

std::string configUserWithoutPassword(const std::filesystem::path& file) {
    return "Il file di impostazioni " + quoted(file) +
           " indica \"user\" ma né \"password\" né \"password_file\"";
}

std::string emptyPasswordFile(const std::filesystem::path& file) {
    return "Il file della password " + quoted(file) + " è vuoto";
}

std::string smtpCannotConnect(std::string_view server, std::string_view reason) {
    return "Impossibile collegarsi con il " + theServer(server) + ": " + std::string(reason);
}

std::string smtpNoStartTls(std::string_view server) {
    return "Il collegamento con il " + theServer(server) +
           " non può essere protetto: il server non offre STARTTLS (impostare security = tls "
           "se il server usa TLS fin dall'inizio)";
}

std::string smtpTlsFailed(std::string_view server, std::string_view reason) {
    return "Il collegamento protetto (TLS) con il " + theServer(server) +
           " non è riuscito: " + std::string(reason);
}

std::string smtpLoginRefused(std::string_view server, std::string_view user,
                             std::string_view reply) {
    std::string text = "Il " + theServer(server) + " ha rifiutato l'accesso dell'utente \"" +
                       std::string(user) + "\"" + withReply(reply);
    return text;
}

std::string smtpCommandRefused(std::string_view server, std::string_view command,
                               std::string_view reply) {
    // Unlike smtpFailed, an empty reply here is still stated as "(nessuna risposta)", and the
    // sentence adds that the message was not sent.
    return "Il " + theServer(server) + " ha rifiutato \"" + std::string(command) + "\"" +
           withReply(reply) + "; il messaggio non è stato spedito";
}

// reason is a fragment such as one from smtpNetworkReason; the reply part is left out entirely
// when the reply is empty.
std::string smtpFailed(std::string_view server, std::string_view reason, std::string_view reply) {
    return "Invio tramite il " + theServer(server) + " non riuscito: " + std::string(reason) +
           (reply.empty() ? std::string() : withReply(reply));
}

std::string mailSent(std::string_view server, std::string_view recipients) {
    return "Tableau spedito a " + std::string(recipients) + " tramite il " + theServer(server);
}

std::string desktopMailMissing(std::string_view program, const std::filesystem::path& config) {
    return "Manca " + quoted(config) + " e il programma \"" + std::string(program) +
           "\" non si trova nelle cartelle della variabile PATH: scrivere " + quoted(config) +
           " con il server di posta, oppure installare xdg-utils";
}

std::string desktopMailFailed(std::string_view program, int status) {
    return "Il programma di posta del desktop (\"" + std::string(program) +
           "\") non ha aperto il messaggio (stato " + std::to_string(status) + ")";
}

std::string desktopMailOpened(std::string_view program) {
    return "Tableau aperto nel programma di posta del desktop (" + std::string(program) + ")";
}

// reason is a fragment such as smtpNoAnswerAfterMessage(30), giving "... ha ricevuto tutto il
// messaggio ma non ha dato la risposta finale entro 30 secondi: ..."; this is the outcome the
// usage text assigns exit code 3.
std::string smtpMaybeDelivered(std::string_view server, std::string_view reason) {
    return "Il " + theServer(server) + " ha ricevuto tutto il messaggio ma " + std::string(reason) +
           ": la posta potrebbe essere stata consegnata. Chiedere ai destinatari se è arrivata "
           "prima di spedirla di nuovo";
}

std::string smtpNoAnswerAfterMessage(int seconds) {
    return "non ha dato la risposta finale entro " + std::to_string(seconds) + " secondi";
}

std::string smtpConnectTimedOut(int seconds) {
    return "il collegamento non si è stabilito entro " + std::to_string(seconds) + " secondi";
}

std::string smtpNoGreeting(int seconds) {
    return "il server non ha mandato il saluto entro " + std::to_string(seconds) + " secondi";
}

std::string smtpNoAnswer(std::string_view command, int seconds) {
    return "il server non ha risposto a \"" + std::string(command) + "\" entro " +
           std::to_string(seconds) + " secondi";
}

std::string smtpConnectionRefused() {
    return "il collegamento è stato rifiutato (nessun server di posta in ascolto su quella porta)";
}

std::string smtpHostUnknown() {
    return "il nome del server non si trova (controllare \"server\" e la rete)";
}

std::string smtpConnectionLost() {
    return "il collegamento si è interrotto";
}

std::string smtpUnexpectedReply() {
    return "il server ha risposto in un modo non previsto dal protocollo SMTP";
}

std::string smtpCertificateUntrusted() {
    return "il certificato del server non è affidabile (non firmato da un'autorità conosciuta, "
           "scaduto o per un altro nome; per un certificato proprio indicare \"ca_file\")";
}

std::string smtpTlsHandshakeFailed() {
    return "la negoziazione TLS non è riuscita (il server non parla TLS su quella porta?)";
}

std::string smtpCaFileUnusable() {
    return "il file \"ca_file\" non si legge o non contiene certificati";
}

// The code is shown only as a number; no library text is attached.
std::string smtpLibraryError(int code) {
    return "errore di comunicazione n. " + std::to_string(code);
}

std::string smtpNetworkReason(int errnum) {
    // ECONNREFUSED, and ECONNRESET or EPIPE, reuse smtpConnectionRefused and smtpConnectionLost,
    // so the wording is the same whether the failure arrives as an errno or is reported directly;
    // every other value falls to systemReason.
    switch (errnum) {
        case ECONNREFUSED:
            return smtpConnectionRefused();
        case ETIMEDOUT:
            return "il server non risponde";
        case EHOSTUNREACH:
            return "il server non è raggiungibile";
        case ENETUNREACH:
        case ENETDOWN:
            return "la rete non è raggiungibile";
        case ECONNRESET:
        case EPIPE:
            return smtpConnectionLost();
        default:
            return systemReason(errnum);
    }
}

std::string smtpLoginNotOffered(std::string_view server, std::string_view user) {
    return "Il " + theServer(server) + " non offre l'accesso (AUTH) per l'utente \"" +
           std::string(user) +
           "\": il messaggio non è stato spedito senza accesso (controllare \"server\", "
           "\"port\" e \"security\")";
}

std::string smtpEightBitAddress(std::string_view server, std::string_view address) {
    // printable escapes only control characters, so the non-ASCII letters this message is about
    // stay visible.
    return "L'indirizzo \"" + printable(address) + "\" contiene lettere non ASCII, ma il " +
           theServer(server) +
           " non accetta indirizzi internazionali (SMTPUTF8): il messaggio non è stato spedito";
}

std::string configPasswordInClear(const std::filesystem::path& file, std::string_view server) {
    return "Il file di impostazioni " + quoted(file) +
           " indica un accesso con security = none: la password passerebbe in chiaro verso \"" +
           std::string(server) +
           "\". Usare security = starttls o tls (security = none è ammesso solo verso questo "
           "computer, 127.0.0.1 o ::1)";
}

std::string configSecretReadable(const std::filesystem::path& file) {
    // The path appears twice, the second time inside a ready-to-run chmod 600 command.
    return "Il file " + quoted(file) +
           " contiene la password del server di posta ma possono leggerlo anche altri utenti: "
           "renderlo leggibile solo al suo proprietario con chmod 600 " +
           quoted(file) +
           " (o tenere la password in un file proprio di ogni utente indicato da "
           "\"password_file\")";
}

std::string smtpNoFinalAnswer(std::string_view reason) {
    return "non ha dato la risposta finale (" + std::string(reason) + ")";
}

// Unlike the other texts here, this one ends with a newline.
std::string boardAttachedBody(std::string_view attachment) {
    return "Il tableau è nell'allegato \"" + std::string(attachment) +
           "\": è troppo lungo per il testo del messaggio.\n";
}

}  // namespace planora::msg
