// Reading a whole small file that the game was given (a scene, the build list, the settings, an
// input script) into memory, with one error line naming the file when that cannot be done.
//
//   std::string text, error;
//   if (!readTextFile(path, "scene file", text, &error)) log.error(error);
//
// Errors, each "PATH: problem": the file is missing or unreadable (with the system's reason), the
// path is a folder ("is a folder, not a file"), a pipe or a device ("is not a regular file": it is
// never waited on), or it is larger than `maxBytes`. Nothing here checks what the text says.
#pragma once

#include <cstddef>
#include <string>

namespace sp {

constexpr size_t kMaxTextFileBytes = size_t(64) << 20;  // far beyond any file the game reads

// `what` names the kind of file for the messages ("scene file", "input script").
bool readTextFile(const std::string& path, const char* what, std::string& out, std::string* error,
                  size_t maxBytes = kMaxTextFileBytes);

}  // namespace sp
