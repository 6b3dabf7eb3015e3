// The archive copy of the board: its folder, its name and the copy itself.
#include "print/menu/archive_copy.h"

#include <algorithm>
#include <cstdio>

#include "db/error.h"
#include "files/no_case.h"
#include "files/safe_writer.h"
#include "files/station.h"
#include "messages/messages.h"
#include "messages/print_messages.h"
#include "print/board_lines.h"

namespace planora::print {

namespace fs = std::filesystem;

namespace {

// The folder named doc in any letter case when the data folder has one; otherwise the lower-case
// path, which need not exist yet.
fs::path archiveFolder(const fs::path& dataFolder) {
    return files::findEntryNoCase(dataFolder, "doc").value_or(dataFolder / "doc");
}

// Compares path components, not text, so /data/doc2 is not within /data/doc; a folder with more
// components than the path is never within it.
bool isWithin(const fs::path& path, const fs::path& folder) {
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first ==
           folder.end();
}

// copy-2.doc, copy-3.doc, ... after copy.doc itself.
fs::path numberedCopy(const fs::path& copy, int attempt) {
    // Attempt 1 keeps the name as it is; attempt 3 turns doc/fdX.doc into doc/fdX-3.doc.
    if (attempt == 1) {
        return copy;
    }
    return copy.parent_path() /
           (copy.stem().string() + "-" + std::to_string(attempt) + copy.extension().string());
}

}  // namespace

fs::path archiveCopyPath(const fs::path& dataFolder, std::string_view stationCode,
                         const board::LocalDateTime& now) {
    // Twelve zero-padded digits from year to minute; snprintf truncates rather than overflows if a
    // field is wider than expected.
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d", now.year, now.month, now.day,
                  now.hour, now.minute);
    return archiveFolder(dataFolder) / ("fd" + std::string(stationCode) + stamp + ".doc");
}

fs::path prepareArchiveFolder(const fs::path& dataFolder) {
    const fs::path doc = archiveFolder(dataFolder);
    std::error_code error;
    const fs::file_status entry = fs::symlink_status(doc, error);
    // A link named doc is accepted only when its resolved target lies inside the resolved data
    // folder; failing to resolve the link counts as outside.
    if (fs::is_symlink(entry)) {
        const fs::path leadsTo = fs::weakly_canonical(doc, error);
        if (error || !isWithin(leadsTo, fs::weakly_canonical(dataFolder, error))) {
            throw Error(msg::archiveFolderOutside(doc, leadsTo));
        }
    }
    // Anything else already named doc, such as a plain file, is refused instead of being written
    // into.
    if (fs::exists(entry) && !fs::is_directory(doc, error)) {
        throw Error(msg::archiveFolderNotAFolder(doc));
    }
    // create_directory reports no error for a folder that already exists, so this step fails only
    // when a missing folder cannot be made.
    fs::create_directory(doc, error);
    if (error) {
        throw Error(msg::cannotWriteFile(doc, error.value()));
    }
    return doc;
}

fs::path writeArchiveCopy(const fs::path& dataFolder, std::string_view stationCode,
                          const fs::path& copy) {
    // The board is located before the folder is prepared or anything is written.
    const fs::path board = files::existingBoardFile(dataFolder, stationCode);
    prepareArchiveFolder(dataFolder);
    files::SafeFile file(copy, files::SafeFile::Purpose::kNewFile);
    file.write(files::readFile(board));
    // commitAsNew receives the naming rule mapping attempts 1, 2, 3 to copy, copy-2, copy-3; the
    // name it returns is the one written.
    return file.commitAsNew([&copy](int attempt) { return numberedCopy(copy, attempt); });
}

}  // namespace planora::print
