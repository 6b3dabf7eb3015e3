#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// The texts of the print menu, of printing and of the CSV export, in Italian.
namespace planora::msg {

// --- The print menu ---
inline constexpr std::string_view kPrintTitle = "Stampa";
inline constexpr std::string_view kNoPrinterEntry = "<nessuna stampante>";
std::string noPdfDestination();
std::string noDestinations();
std::string noArchiveCopy(const std::filesystem::path& copy, std::string_view reason);
std::string cannotOpenDocument(const std::filesystem::path& file);

// --- The print settings ---
std::string destinationNotFound(std::string_view destination);
std::string commandByteOutOfRange(std::string_view field, int tipoStampa, int group, int value);

// --- The board file ---

// --- Raw targets ---
std::string noTarget(std::string_view destination);
// A blank target on a computer without any printer: what to write there or what to install.
std::string noTargetNoPrinter(std::string_view destination);
std::string cannotOpenTarget(std::string_view target, const std::filesystem::path& device,
                             int errnum);
std::string cannotWriteTarget(std::string_view target, const std::filesystem::path& device,
                              int errnum);

// --- CUPS jobs ---
std::string cupsJobRefused(std::string_view queue, std::string_view reason);
std::string cupsJobFailed(std::string_view queue, int job, std::string_view state,
                          std::string_view reason);
std::string cupsPrinterStopped(std::string_view queue, int job, std::string_view reason);
std::string cupsJobTimedOut(std::string_view queue, int job, int seconds);
// The state of a job that did not complete, as a user reads it.
std::string cupsJobState(int ippJobState);

// --- System printers and the PDF writer ---
std::string noSystemPrinter(std::string_view target);
std::string noPrinterInstalled(std::string_view target);
std::string printerCannotStart(std::string_view printer);
std::string pdfCannotStart(const std::filesystem::path& file);

// --- Raw targets the program refuses to write ---
std::string targetRefused(std::string_view destination, std::string_view target,
                          std::string_view reason);
inline constexpr std::string_view kTargetLeavesDataFolder =
    "il percorso esce dalla cartella dei dati";
inline constexpr std::string_view kTargetLinkLeavesDataFolder =
    "un collegamento porta fuori dalla cartella dei dati";
inline constexpr std::string_view kTargetAbsoluteNotDevice =
    "un percorso assoluto è ammesso solo per una porta di stampante esistente (un dispositivo a "
    "caratteri come /dev/lp0 o /dev/usb/lp0)";
inline constexpr std::string_view kTargetNotDeviceNorFile =
    "non è né un dispositivo a caratteri né un file normale";
inline constexpr std::string_view kTargetNoSuchQueue =
    "un nome senza cartella né estensione indica una coda di stampa, e CUPS non ha una coda con "
    "questo nome";
inline constexpr std::string_view kTargetCupsUnreachable =
    "un nome senza cartella né estensione indica una coda di stampa, ma il servizio di stampa "
    "CUPS non risponde";
std::string targetTimedOut(std::string_view target, const std::filesystem::path& device,
                           int seconds);

// --- Settings that are out of range ---
std::string pageLengthOutOfRange(std::string_view field, int hotel, std::string_view value);
std::string fontNameTooLong(const std::filesystem::path& file, std::size_t maxCharacters);

// --- The separator of the CSV export ---
// The separator of the file, as it is shown (cut when long), and why the export cannot use it.
std::string csvBadSeparator(const std::filesystem::path& file, std::string_view separator,
                            std::string_view reason);
std::string csvSeparatorEmpty();
std::string csvSeparatorHoldsQuote();
std::string csvSeparatorHoldsLineEnd();
std::string csvSeparatorIsDecimalMark();
std::string csvSeparatorTooLong(std::size_t characters, std::size_t most);

// --- The archive folder ---
std::string archiveFolderOutside(const std::filesystem::path& folder,
                                 const std::filesystem::path& leadsTo);
std::string archiveFolderNotAFolder(const std::filesystem::path& folder);

// --- Opening the files of the print menu ---
// No program of the desktop opens the file: where it is and what to install.
std::string noProgramForDocument(const std::filesystem::path& file);

// A print that went out: to the queue, port or file named, or into the PDF file.
std::string printedOnDestination(std::string_view where);
std::string printedAsPdf(const std::filesystem::path& file);

}  // namespace planora::msg
