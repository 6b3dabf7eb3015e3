/*
 * Turns a print context and the menu's options into a PrintJob, then derives from it the layouts
 * and the title used by the raw and page printers. preparePrint reads the settings before the
 * board, so a bad destination is reported before a missing board. printRaw checks that a target
 * can be reached, classifies it, builds the byte stream and sends it as one titled document.
 */
#include "print/print_run.h"

#include "db/error.h"
#include "files/station.h"
#include "messages/print_messages.h"
#include "print/board_lines.h"

namespace planora::print {

PrintJob preparePrint(const PrintContext& context, const PrintOptions& options,
                      const Environment& environment) {
    PrintJob job{context, options, readPrintSettings(context, options, environment), {}};
    job.boardLines =
        readBoardLines(files::existingBoardFile(context.dataFolder, context.stationCode));
    return job;
}

RawLayout rawLayout(const PrintJob& job) {
    // The letters K and U in CodiceAssistenza switch layout options; only K also reaches the page
    // layout.
    return RawLayout{job.settings.commands, job.settings.pageLength, job.options.compressed,
                     hasOptionLetter(job.context.codiceAssistenza, 'K'),
                     hasOptionLetter(job.context.codiceAssistenza, 'U')};
}

PageLayout pageLayout(const PrintJob& job) {
    return PageLayout{job.settings.commands,
                      job.settings.fontName,
                      job.settings.pageLength,
                      job.options.compressed,
                      job.options.landscape,
                      job.options.duplex,
                      hasOptionLetter(job.context.codiceAssistenza, 'K')};
}

std::string jobTitle(const PrintJob& job) {
    // Station 01 with destination Ufficio gives "Tableau FD01 - Ufficio".
    return "Tableau FD" + job.context.stationCode + " - " + job.settings.destination.name;
}

std::string printRaw(const PrintJob& job, const QueueLookup& isQueue,
                     const std::function<bool()>& anyQueue) {
    // A blank target is refused only when the computer has no queue at all; when queues exist,
    // classifyRawTarget decides where the output goes.
    if (isNoTarget(job.settings.target) && !anyQueue()) {
        throw Error(msg::noTargetNoPrinter(job.settings.destination.name));
    }
    const RawTarget target = classifyRawTarget(job.settings.target, job.settings.destination.name,
                                               job.context.dataFolder, isQueue);
    const std::string bytes =
        rawStream(job.boardLines, rawLayout(job), job.settings.destination.tipoStampa);
    CupsDocument document;
    document.title = jobTitle(job);
    return sendRaw(target, bytes, document);
}

std::string pdfFileName(std::string_view stationCode) {
    return "fd" + std::string(stationCode) + ".pdf";
}

}  // namespace planora::print
