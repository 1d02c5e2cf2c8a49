// The content build's small text files beside each picture (its opaque box, its hull): one line,
// written to PATH.tmp and renamed over PATH, so an interrupted build never leaves half a line.
#pragma once

#include <string>

namespace sp {

// Writes `line` and a newline. False with "PATH: cannot write" in `error`, nothing left behind.
bool writeLineFile(const std::string& path, const std::string& line, std::string* error);

}  // namespace sp
