/*
 * Draws the 132-column board as single Windows-1252 bytes with code page 437 frame bytes, and
 * builds the title line, the totals lines and the content of the board file. The grid helpers make
 * the rules and the title rows from one list of frame columns. They turn UTF-8 values into board
 * text with no control bytes, place text into fields, and tell frame bytes from the same bytes
 * used as text. BoardFile gathers the lines in memory with CR LF endings and puts them on disk
 * only when write is called.
 */
#include "board/board_file.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "board/encoding.h"
#include "board/room_line_fields.h"
#include "db/error.h"
#include "files/safe_writer.h"
#include "files/station.h"

namespace planora::board {

namespace grid {

namespace {

// The 1-based columns of the vertical bars, the first and the last included. The field widths of
// titleRow and the Field constants must leave a bar at exactly these columns: kCamera {2, 6} ends
// at 7, so the next bar falls at 8.
constexpr std::array<std::size_t, 11> kFrameColumns{1, 8, 15, 41, 67, 74, 78, 84, 90, 101, 132};
constexpr char kBar = static_cast<char>(179);
constexpr char kDash = static_cast<char>(196);

// Fills all 132 places with the filler and puts the junction at every frame column. It then
// overwrites the two ends, which are frame columns too, with the left and right bytes; without
// that last step the corners would hold junctions.
std::string framed(char filler, char left, char junction, char right) {
    std::string line(kWidth, filler);
    for (std::size_t column : kFrameColumns) {
        line[column - 1] = junction;
    }
    line.front() = left;
    line.back() = right;
    return line;
}

// A title line: the bars of the grid and the field texts between them, in order.
std::string titleRow(const std::array<std::string_view, 10>& fields) {
    // With the ten widths used below (6+6+25+25+6+3+5+5+10+30 = 121) plus eleven bars, the row is
    // 132 wide, as kWidth requires. A field text of any other width moves every later bar off its
    // frame column.
    std::string line(1, kBar);
    for (std::string_view field : fields) {
        line += field;
        line += kBar;
    }
    return line;
}

}  // namespace

std::string blankRow() {
    return framed(' ', kBar, kBar, kBar);
}

std::string topRule() {
    return framed(kDash, static_cast<char>(218), static_cast<char>(194), static_cast<char>(191));
}

std::string middleRule() {
    return framed(kDash, static_cast<char>(195), static_cast<char>(197), static_cast<char>(180));
}

std::string bottomRule() {
    return framed(kDash, static_cast<char>(192), static_cast<char>(193), static_cast<char>(217));
}

std::string firstTitleLine() {
    const std::string blanks25(25, ' ');
    return titleRow({"  N.  ", " TIPO ", blanks25, blanks25, "      ", "   ", "     ", "     ",
                     "  STATO   ", std::string(30, ' ')});
}

std::string secondTitleLine() {
    return titleRow({"CAMERA", "CAMERA", " NOME CLIENTE            ", " NOME DITTA              ",
                     "ARRAN.", "PAX", " ARR ", " PAR ", "  CAMERA  ",
                     " NOTE" + std::string(25, ' ')});
}

namespace {

bool isControlByte(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

// The control characters of a UTF-8 text as blanks: C0, DEL and the C1 block (U+0080 to
// U+009F, "\xC2\x80" to "\xC2\x9F"), which a terminal or a printer may take for commands.
std::string controlsAsBlanks(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // Only a 0xC2 followed by a byte from 0x80 to 0x9F is a C1 control. A 0xC2 at the end of
        // the text, or before any other byte, is copied as it is.
        const bool c1 = byte == 0xC2 && i + 1 < utf8.size() &&
                        static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
        // The two bytes of a C1 character become one blank: "A", 0xC2 0x85, "B" gives "A B".
        if (c1) {
            ++i;
        }
        out += c1 || isControlByte(byte) ? ' ' : utf8[i];
    }
    return out;
}

}  // namespace

std::string boardText(std::string_view utf8) {
    // Controls are blanked before the transliteration, so it never sees one. The result has one
    // byte per character, which lets cutTrim and the field helpers count in bytes.
    std::string bytes = utf8ToCp1252(controlsAsBlanks(utf8));
    // A transliteration never makes one, but the grid must not depend on it.
    std::replace_if(
        bytes.begin(), bytes.end(),
        [](char c) { return isControlByte(static_cast<unsigned char>(c)); }, ' ');
    return bytes;
}

std::string cutTrim(std::string_view utf8, std::size_t length) {
    const std::string bytes = boardText(utf8);
    // The cut counts bytes of the Windows-1252 text, each of them one character; std::string::npos
    // keeps the whole text.
    return trimBlanks(std::string_view(bytes).substr(0, length));
}

void putLeft(std::string& line, Field field, std::string_view text) {
    // Overwrites as many bytes as the text has, starting at the field's first column, so the line
    // keeps its 132 bytes. For kNome {16, 25} the text starts at index 15.
    line.replace(field.column - 1, text.size(), text);
}

void putRight(std::string& line, Field field, std::string_view text) {
    // The text starts at the field's start plus its width minus the text length. For kPax {75, 3}
    // and "  5" that is 74 + 3 - 3 = index 74, so the text ends on the field's last column.
    line.replace(field.column - 1 + field.width - text.size(), text.size(), text);
}

bool isBlank(const std::string& line, Field field) {
    // The field is blank when the first non-blank at or after its start lies past its end, or when
    // there is none (npos). For kNome that means only blanks in indexes 15 to 39.
    return line.find_first_not_of(' ', field.column - 1) >= field.column - 1 + field.width;
}

bool isFrameByte(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value == 179 || value == 180 || (value >= 191 && value <= 197) || value == 217 ||
           value == 218;
}

bool isFrameCharacter(char c) {
    return isFrameByte(c) || c == '|' || c == '+';
}

bool isFramedLine(std::string_view line) {
    // Only the eleven frame columns are tested; the text between them may hold anything.
    return line.size() == kWidth && std::ranges::all_of(kFrameColumns, [&](std::size_t column) {
               return isFrameCharacter(line[column - 1]);
           });
}

bool isRuleAt(std::string_view line, std::size_t index) {
    if (index >= line.size() || !isFrameCharacter(line[index])) {
        return false;
    }
    // A frame character at a frame column counts only when the whole line is framed. A bar typed
    // into a name, on a line that is not framed, is therefore text.
    if (std::ranges::find(kFrameColumns, index + 1) != kFrameColumns.end() && isFramedLine(line)) {
        return true;
    }
    // Off the frame columns, or on a line that is not framed, a character is a rule only when
    // every character of the line is a frame character, as on a rule line drawn with the dash
    // byte.
    return std::ranges::all_of(line, isFrameCharacter);
}

bool isFrameAt(std::string_view line, std::size_t index) {
    // Narrower than isRuleAt: the plain-text "|" and "+" never count here, only the frame bytes
    // do.
    return index < line.size() && isFrameByte(line[index]) && isRuleAt(line, index);
}

}  // namespace grid

namespace {

constexpr std::size_t kTitleTextWidth = 117;

std::string twoDigits(int value) {
    char text[8];
    // Zero-padded to two places, so 7 gives "07".
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

std::string padded(std::string text, std::size_t width) {
    // resize both pads with blanks and cuts, so the result is always exactly `width` bytes.
    text.resize(width, ' ');
    return text;
}

}  // namespace

std::string titleLine(const TitleParts& parts, const LocalDateTime& now) {
    std::string text = " Hotel : ";
    if (parts.hotelFound) {
        // The hotel name is cut or padded to exactly 45 bytes, so the tableau part always starts
        // at the same column. The tableau name and the date are not cut.
        text += padded(grid::boardText(parts.hotelName).substr(0, 45), 45);
        text += " Tableau : ";
        if (parts.tableauFound) {
            text += grid::cutTrim(parts.tableauName, std::string::npos);
            text += " del ";
            text += grid::boardText(parts.referenceDate);
        }
    }
    // With a hotel found, 9 + 45 + 11 = 65 bytes come before the tableau name, leaving 52 for the
    // name, " del " and the date. With a ten-character date, the name can be up to 37 characters.
    if (text.size() > kTitleTextWidth) {
        // The message gets the text converted back to UTF-8.
        throw Error(msg::titleTooLong(kTitleTextWidth, cp1252ToUtf8(text)));
    }
    // Padding to 117 puts the date and time always at the same place. "dd/mm/yyyy hh:mm" adds 16
    // characters when the year has four digits, making a line of 133.
    text = padded(std::move(text), kTitleTextWidth);
    text += twoDigits(now.day) + "/" + twoDigits(now.month) + "/" + std::to_string(now.year);
    text += " " + twoDigits(now.hour) + ":" + twoDigits(now.minute);
    return text;
}

namespace {

constexpr long long kMostPersons = 999;

}  // namespace

// Blanks for 4 minus the width the number has with its sign place: a count of 1000 or more
// gets none and takes the room it needs.
std::string countText(long long count) {
    std::string digits = std::to_string(count);
    // Worked values: 5 is "5", of width 2, so it gets two blanks and gives "  5". 999 reaches
    // width 4 and gets none. -5 has no sign place added, so it gives "  -5", four characters.
    const std::size_t signed_width = digits.size() + (count >= 0 ? 1 : 0);
    return std::string(4 - std::min<std::size_t>(signed_width, 4), ' ') + digits;
}

std::string personsText(long long count, std::string_view room) {
    // Up to 999, countText gives three characters, the width of kPax.
    if (count > kMostPersons) {
        throw Error(msg::personsDoNotFit(room, count));
    }
    return countText(count);
}

std::vector<std::string> totalsLines(const Totals& t) {
    auto line = [](const char* first, int count, const char* second, int rooms, const char* third,
                   int arrangement) {
        // The labels have equal widths on all four lines, so counts below 1000 line up in columns.
        // The arrangement total comes last and is not padded.
        return first + countText(count) + second + countText(rooms) + third +
               std::to_string(arrangement);
    };
    return {
        line("Totale Arrivi   : ", t.arrivi, "    Tot.Cam. Arrivate   : ", t.camArrivate,
             "    Totale PN       : ", t.pn),
        line("Totale Partenze : ", t.partenze, "    Tot.Cam. Partenza   : ", t.camPartenza,
             "    Totale B&B      : ", t.bb),
        line("Totale Fermate  : ", t.fermate, "    Tot.Cam. Fermata    : ", t.camFermata,
             "    Totale HB       : ", t.hb),
        line("Totale Presenze : ", t.presenze, "    Tot.Cam. Presenti   : ", t.camPresenti,
             "    Totale FB       : ", t.fb),
        std::string(29, ' ') +
            "                         Totale Generale : " + std::to_string(t.generale),
    };
}

void BoardFile::add(std::string line) {
    // Each line gets its CR LF at once, so content() is complete at any time, the last line
    // included.
    content_ += line;
    content_ += "\r\n";
}

std::filesystem::path BoardFile::write(const std::filesystem::path& folder,
                                       const std::string& stationCode) const {
    // The target path comes from the station code, and the whole content is handed to
    // writeFileSafely in a single call.
    const std::filesystem::path target = files::boardFilePath(folder, stationCode);
    files::writeFileSafely(target, content_);
    return target;
}

}  // namespace planora::board
