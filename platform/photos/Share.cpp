/*
 * Builds the content URI from the file name alone, leaving the folder out of it.
 */
#include "Share.h"

#include <filesystem>

#include "links/Links.h"

namespace sp {

std::string contentUri(const std::string& authority, const std::string& path) {
    return "content://" + authority + "/snapshots/" + percentEncode(std::filesystem::path(path).filename().string());
}

}  // namespace sp
