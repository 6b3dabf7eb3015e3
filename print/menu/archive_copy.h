// The archive copy of the board in the folder "doc", made when the print menu opens.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "board/clock.h"

namespace planora::print {

// "doc/fd" + station code + yyyymmddhhnn + ".doc" in the data folder: the usual name of the
// archive copy of the board that the print menu makes when it opens ("doc" found without
// regard to case).
std::filesystem::path archiveCopyPath(const std::filesystem::path& dataFolder,
                                      std::string_view stationCode,
                                      const board::LocalDateTime& now);

// The folder "doc" of the data folder, created when missing. Throws planora::Error when "doc"
// is not a folder, or is a link that leads out of the data folder.
std::filesystem::path prepareArchiveFolder(const std::filesystem::path& dataFolder);

// Copies the board file of the station into "doc" under the name `copy` when it is free, else
// under the first free of copy-2, copy-3, ... (before the extension): a second run within the
// same minute, from this station or another, keeps the first copy. Returns the name written.
// Throws planora::Error naming what failed.
std::filesystem::path writeArchiveCopy(const std::filesystem::path& dataFolder,
                                       std::string_view stationCode,
                                       const std::filesystem::path& copy);

}  // namespace planora::print
