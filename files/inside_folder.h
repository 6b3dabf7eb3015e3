// Whether a path stays inside a folder once "..", "." and links are resolved.
#pragma once

#include <filesystem>

namespace planora::files {

// True when `path`, with every existing link on its way followed, lies inside `folder` (the
// folder itself counts). False for an empty path or folder. Never throws.
bool isInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

}  // namespace planora::files
