/*
 * Pages through the lines of a board file for a preview. The page on screen is the range first_ to
 * next_ of lines_, and shown_ holds a stack of page starts with their limits. loadPage must run
 * before the page accessors have anything to show. previousPage reloads a page from that stack.
 * replacePage writes an edited screen page back into the lines, reusing the original bytes of the
 * lines the user left as shown, and content joins every line back together.
 */
#include "preview/board_pages.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "board/board_file.h"
#include "board/encoding.h"
#include "board/helpers.h"
#include "preview/screen_text.h"

namespace planora::preview {

namespace {

// An edited line in Windows-1252, given back the frame bytes of the board line it replaces
// where it shows them as the screen does ("|" or "-" at a frame position of that line).
std::string withFrameOf(const std::string& original, std::string edited) {
    // Only positions that both lines have are compared. A frame byte is restored only where the
    // edited line holds what ConvertiGrafici gives for it, so a character the user changed stays.
    for (std::size_t i = 0; i < edited.size() && i < original.size(); ++i) {
        if (!board::grid::isFrameAt(original, i)) {
            continue;
        }
        std::string shown(1, original[i]);
        if (edited[i] == board::ConvertiGrafici(shown)[0]) {
            edited[i] = original[i];
        }
    }
    return edited;
}

}  // namespace

BoardPages::BoardPages(std::string_view boardBytes) : lines_(splitBoardLines(boardBytes)) {}

void BoardPages::loadPage(std::size_t limit) {
    // The start is pushed before the lines are counted, so shown_ always ends with the page now
    // shown. Pages take whole lines, so the last line added may carry the count past limit.
    shown_.push_back({next_, limit});
    first_ = next_;
    characters_ = 0;
    while (next_ < lines_.size() && characters_ < limit) {
        characters_ += lines_[next_].size();
        ++next_;
    }
}

bool BoardPages::previousPage() {
    // With a single entry, the first page is the one shown. Both the current and the previous
    // start are popped because loadPage pushes the previous one again.
    if (shown_.size() < 2) {
        return false;
    }
    shown_.pop_back();
    const PageStart previous = shown_.back();
    shown_.pop_back();
    next_ = previous.line;
    loadPage(previous.limit);
    return true;
}

std::size_t BoardPages::pageCount() const {
    std::size_t count = shown_.size();
    std::size_t characters = 0;
    // Counts the pages already shown plus those still ahead, taking each later page at
    // kNextPageLimit. A new page begins at each line that finds the count at zero: with a limit of
    // 100, lines of 60, 50 and 30 bytes make two pages.
    for (std::size_t i = next_; i < lines_.size(); ++i) {
        if (characters == 0) {
            ++count;
        }
        characters += lines_[i].size();
        if (characters >= kNextPageLimit) {
            characters = 0;
        }
    }
    return count;
}

std::vector<std::string> BoardPages::pageLines() const {
    // The lines come back as the board's bytes, not in their screen form.
    const auto begin = lines_.begin() + static_cast<std::ptrdiff_t>(first_);
    return {begin, lines_.begin() + static_cast<std::ptrdiff_t>(next_)};
}

std::string BoardPages::pageForScreen() const {
    std::vector<std::string> shown;
    for (std::size_t i = first_; i < next_; ++i) {
        shown.push_back(lineForScreen(lines_[i]));
    }
    return joinLines(shown, "\n", false);
}

void BoardPages::replacePage(std::string_view editedScreenText) {
    // How each line of the page was shown, to recognise the lines the user did not touch.
    std::map<std::string, std::string> original;
    std::vector<std::string> shownLines;
    for (std::size_t i = first_; i < next_; ++i) {
        shownLines.push_back(lineForScreen(lines_[i]));
        original.emplace(shownLines.back(), lines_[i]);
    }
    std::vector<std::string> page;
    characters_ = 0;
    // An unchanged line is searched for from the expected position onward, and expected moves past
    // it, so inserted or deleted lines do not shift later matches. A line found only earlier in
    // the page still gets its original bytes from the map.
    std::size_t expected = first_;  // the board line an edited line most likely replaces
    for (const std::string& line : splitScreenLines(editedScreenText)) {
        const auto from = shownLines.begin() + static_cast<std::ptrdiff_t>(expected - first_);
        const auto same = std::find(from, shownLines.end(), line);
        if (same != shownLines.end()) {
            expected = first_ + static_cast<std::size_t>(same - shownLines.begin());
            page.push_back(lines_[expected++]);
        } else if (const auto found = original.find(line); found != original.end()) {
            page.push_back(found->second);
        } else if (expected < next_) {
            // A changed line takes the place of the line expected there and keeps that line's
            // frame bytes. Past the old end of the page it is only converted to Windows-1252.
            page.push_back(withFrameOf(lines_[expected++], board::utf8ToCp1252(line)));
        } else {
            page.push_back(board::utf8ToCp1252(line));
        }
        characters_ += page.back().size();
    }
    const auto pageBegin = lines_.begin() + static_cast<std::ptrdiff_t>(first_);
    const auto pageEnd = lines_.begin() + static_cast<std::ptrdiff_t>(next_);
    // The page's range is replaced in place and next_ moves to its new end. shown_'s starts before
    // it stay valid, and characters_ now counts the edited page.
    lines_.erase(pageBegin, pageEnd);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(first_),
                  std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
    next_ = first_ + page.size();
}

std::string BoardPages::content() const {
    return joinLines(lines_, "\r\n", true);
}

}  // namespace planora::preview
