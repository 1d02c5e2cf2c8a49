// Starting the desktop's opener for one address: `program` (found on PATH unless it holds a '/')
// runs with `argument` as its single argument, through fork and exec, never a shell, so nothing
// in the address is ever read as a command. The program is detached: the game does not wait for
// it, and no zombie process is left behind.
//
//   std::string error;
//   if (!launchDetached("xdg-open", "https://example.org/", &error)) log.warning(error);
//
// Errors: false with one line in *error when the program is not found or cannot be started.
// What the program then does (a browser opens, or not) is not known to the game.
#pragma once

#include <string>

namespace sp {

bool launchDetached(const std::string& program, const std::string& argument, std::string* error);

}  // namespace sp
