/*
 * Binds a station's board file to a BoardPages, plus a FileStamp of the file as read. The
 * constructor reads the file, paging is handed to BoardPages, and save compares the stamp before
 * writing. restart and save build their new pages on a separate object and assign pages_ only at
 * the end, so a throw earlier leaves the page shown untouched.
 */
#include "preview/preview_board.h"

#include <limits>

#include "db/error.h"
#include "files/safe_writer.h"
#include "files/station.h"
#include "messages/messages.h"
#include "messages/preview_messages.h"

namespace planora::preview {

files::StampedContent PreviewBoard::read(const std::filesystem::path& file) {
    std::error_code ignored;
    // Checked here so that a missing board raises boardFileMissing with the file named.
    if (!std::filesystem::exists(file, ignored)) {
        throw Error(msg::boardFileMissing(file));
    }
    return files::readFileStamped(file);
}

// Members are initialised in declaration order: file_, then read_, then pages_ and stamp_ from
// read_. Reordering the fields would read before the path is known.
PreviewBoard::PreviewBoard(const std::filesystem::path& dataFolder, std::string_view stationCode)
    : file_(files::existingBoardFile(dataFolder, stationCode)),
      read_(read(file_)),
      pages_(std::move(read_.bytes)),
      stamp_(read_.stamp) {}

void PreviewBoard::firstPage() {
    pages_.loadPage(BoardPages::kFirstPageLimit);
}

bool PreviewBoard::nextPage() {
    if (!pages_.morePages()) {
        return false;
    }
    pages_.loadPage(BoardPages::kNextPageLimit);
    return true;
}

void PreviewBoard::restart() {
    files::StampedContent board = read(file_);
    BoardPages again(std::move(board.bytes));
    // A restart is cut with the later-page limit, not the first-page one.
    again.loadPage(BoardPages::kNextPageLimit);
    pages_ = std::move(again);
    stamp_ = board.stamp;
}

std::string PreviewBoard::boardForScreen() const {
    BoardPages whole(pages_.content());
    // With the largest limit, the one page holds every line of the board.
    whole.loadPage(std::numeric_limits<std::size_t>::max());
    return whole.pageForScreen();
}

void PreviewBoard::save(std::string_view editedScreenText) {
    BoardPages edited = pages_;
    edited.replacePage(editedScreenText);
    // A board file gone since is written again: no newer board is lost that way.
    std::error_code gone;
    // When the file no longer exists, the stamp check is skipped and the board is written again.
    if (std::filesystem::exists(file_, gone) && !files::unchangedSince(file_, stamp_)) {
        throw Error(msg::boardChangedSincePreview(file_));
    }
    const std::string bytes = edited.content();
    files::writeFileSafely(file_, bytes);
    // The stamp of our own write becomes the base, so the next save does not see it as someone
    // else's change.
    stamp_ = files::stampAfterWrite(file_, bytes);
    pages_ = std::move(edited);
}

}  // namespace planora::preview
