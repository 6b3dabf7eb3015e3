/*
 * Finds the reader program by gathering candidate folders for this process and taking the first
 * that holds a runnable file of the expected name. ofThisProcess collects the inputs;
 * findReaderProgram orders the folders and probes them.
 */
#include "db/access_reader_program.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "db/access_request.h"
#include "files/inside_folder.h"

namespace planora::db::access {

namespace fs = std::filesystem;

namespace {

// A missing or unreadable path gives false through the error code instead of throwing.
bool isProgram(const fs::path& file) {
    std::error_code error;
    return fs::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
}

}  // namespace

ReaderSearch ReaderSearch::ofThisProcess() {
    ReaderSearch search;
    std::error_code error;
    // On failure runningProgram stays empty, so its folder is neither searched nor matched against
    // the build root.
    search.runningProgram = fs::read_symlink("/proc/self/exe", error);
    // An empty value counts as unset.
    if (const char* folder = std::getenv("PLANORA_READER_DIR"); folder && *folder) {
        search.environmentFolder = folder;
    }
#if defined(PLANORA_READER_BUILD_ROOT) && defined(PLANORA_READER_BUILD_DIR)
    search.buildRoot = PLANORA_READER_BUILD_ROOT;
    search.buildFolder = PLANORA_READER_BUILD_DIR;
#endif
    return search;
}

ReaderLookup findReaderProgram(const ReaderSearch& search) {
    ReaderLookup lookup;
    if (!search.runningProgram.empty()) {
        lookup.searched.push_back(search.runningProgram.parent_path());
    }
    if (!search.environmentFolder.empty()) {
        lookup.searched.push_back(search.environmentFolder);
    }
    if (files::isInsideFolder(search.runningProgram, search.buildRoot)) {
        lookup.searched.push_back(search.buildFolder);
    }
    // Every candidate folder is in searched before probing, so a failed lookup still lists them
    // all, and on a hit the earlier folders win.
    for (const fs::path& folder : lookup.searched) {
        const fs::path candidate = folder / kReaderProgramName;
        if (isProgram(candidate)) {
            lookup.program = candidate;
            return lookup;
        }
    }
    return lookup;
}

}  // namespace planora::db::access
