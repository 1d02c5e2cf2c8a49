/*
 * Replaces a small text file in one step, by writing a sibling and renaming it.
 */
#include "render/LineFile.h"

#include <cstdio>

namespace sp {

bool writeLineFile(const std::string& path, const std::string& line, std::string* error) {
    std::string temporary = path + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "w");
    bool ok = f && std::fprintf(f, "%s\n", line.c_str()) > 0;
    // Closing flushes the buffered text, so a write error may show only here, before the rename.
    if (f) ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(temporary.c_str());
        if (error) *error = path + ": cannot write";
    }
    return ok;
}

}  // namespace sp
