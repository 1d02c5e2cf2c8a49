// Starting the desktop's opener for one address: `program` (found on PATH unless it holds a '/')
// runs with `argument` as its single argument, through fork and exec, never a shell, so nothing
// in the address is ever read as a command. The program is detached: the game does not wait for
// it, and no zombie process is left behind.
//
//   std::string error;
//   if (!launchDetached("xdg-open", "https://example.org/", &error)) log.warning(error);
//
// Errors: false with one line in *error when the program is not found or cannot be started.
// How the program then ends can be watched without waiting for it (OpenerEnd): a process in
// between waits for it and passes on its exit code, so a viewer that refuses the file is known.
//
//   OpenerEnd end;
//   launchDetached("xdg-open", "/abs/picture.png", &error, &end);
//   ...each frame: int code; if (end.poll(code) && code != 0) log.warning(...);
#pragma once

#include <string>

namespace sp {

// How a started opener ended, asked for without waiting.
class OpenerEnd {
public:
    OpenerEnd() = default;
    explicit OpenerEnd(int fd) : fd_(fd) {}
    ~OpenerEnd();
    OpenerEnd(OpenerEnd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    OpenerEnd& operator=(OpenerEnd&& other) noexcept;
    OpenerEnd(const OpenerEnd&) = delete;
    OpenerEnd& operator=(const OpenerEnd&) = delete;

    // False while the opener runs; true once, when it has ended, with its exit code (128 + N
    // when signal N ended it, -1 when that could not be learnt). Afterwards it watches nothing.
    bool poll(int& exitCode);
    bool watching() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

bool launchDetached(const std::string& program, const std::string& argument, std::string* error,
                    OpenerEnd* end = nullptr);

}  // namespace sp
