#pragma once

#include <string>

namespace planora::print {

// The conversion of a board line (Windows-1252 bytes) for a system printer. Where the line
// draws the frame (board::grid::isFrameAt) the frame bytes become "|" and "-" as for a raw
// printer, so no corner or tee prints as a letter. Elsewhere the acute accent and the bytes
// of the accented capitals become "'", "à", "è", "é", "ì", "ù" and "ò", the other frame bytes
// "-" and "|". In place; returns the text.
std::string& Converti2(std::string& frase);

}  // namespace planora::print
