// Whether a path stays inside a folder once "..", "." and links are resolved.
#include "files/inside_folder.h"

#include <system_error>

namespace planora::files {

namespace fs = std::filesystem;

bool isInsideFolder(const fs::path& path, const fs::path& folder) {
    if (path.empty() || folder.empty()) {
        return false;
    }
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(path, error);
    if (error) {
        return false;
    }
    const fs::path relative = resolved.lexically_relative(fs::weakly_canonical(folder, error));
    return !error && !relative.empty() && *relative.begin() != "..";
}

}  // namespace planora::files
