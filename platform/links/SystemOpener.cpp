#include "SystemOpener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace sp {
namespace {

std::string findOnPath(const std::string& program) {
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : "";
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// Runs in the grandchild, between fork and exec: only async-signal-safe calls.
[[noreturn]] void execDetached(const char* path, char* const argv[], int devNull, int reportFd) {
    setsid();
    dup2(devNull, STDIN_FILENO);
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    execv(path, argv);
    int why = errno;
    ssize_t ignored = write(reportFd, &why, sizeof why);
    (void)ignored;
    _exit(127);
}

// Runs in the watcher, between fork and _exit: only async-signal-safe calls. Starts the opener,
// lets go of the start report (so the game learns at once that exec succeeded) and passes on the
// opener's exit code when it ends.
[[noreturn]] void watchOpener(const char* path, char* const argv[], int devNull, int reportFd, int statusFd) {
    pid_t opener = fork();
    if (opener == 0) execDetached(path, argv, devNull, reportFd);
    if (opener < 0) {
        int why = errno;
        ssize_t ignored = write(reportFd, &why, sizeof why);
        (void)ignored;
        _exit(1);
    }
    close(reportFd);
    int status = 0;
    while (waitpid(opener, &status, 0) < 0 && errno == EINTR) {
    }
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    ssize_t ignored = write(statusFd, &code, sizeof code);
    (void)ignored;
    _exit(0);
}

}  // namespace

OpenerEnd::~OpenerEnd() {
    if (fd_ >= 0) close(fd_);
}

OpenerEnd& OpenerEnd::operator=(OpenerEnd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool OpenerEnd::poll(int& exitCode) {
    if (fd_ < 0) return false;
    int code = -1;
    ssize_t got = read(fd_, &code, sizeof code);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return false;
    exitCode = got == static_cast<ssize_t>(sizeof code) ? code : -1;
    close(fd_);
    fd_ = -1;
    return true;
}

bool launchDetached(const std::string& program, const std::string& argument, std::string* error, OpenerEnd* end) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::string path = findOnPath(program);
    if (path.empty()) return fail(program + " was not found on PATH");
    std::string arg0 = program, arg1 = argument;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    int report[2], status[2] = {-1, -1};
    if (devNull < 0 || pipe2(report, O_CLOEXEC) != 0) {
        if (devNull >= 0) close(devNull);
        return fail("cannot start " + program + ": " + std::strerror(errno));
    }
    if (end && pipe2(status, O_CLOEXEC) != 0) status[0] = status[1] = -1;  // started, but not watched
    // Fork twice: the middle process exits at once, so the opener is adopted by init and the
    // game never has to reap it.
    // With a watch, the grandchild is a watcher that starts the opener and waits for it.
    pid_t middle = fork();
    if (middle == 0) {
        close(report[0]);
        if (status[0] >= 0) close(status[0]);
        pid_t child = fork();
        if (child == 0 && status[1] >= 0) watchOpener(path.c_str(), argv, devNull, report[1], status[1]);
        if (child == 0) execDetached(path.c_str(), argv, devNull, report[1]);
        _exit(child < 0 ? 1 : 0);
    }
    int forkError = middle < 0 ? errno : 0;
    close(devNull);
    close(report[1]);
    if (status[1] >= 0) close(status[1]);
    auto unwatch = [&] {
        if (status[0] >= 0) close(status[0]);
        status[0] = -1;
    };
    if (middle < 0) {
        close(report[0]);
        unwatch();
        return fail("cannot start " + program + ": " + std::strerror(forkError));
    }
    int waited = 0;
    while (waitpid(middle, &waited, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(waited) || WEXITSTATUS(waited) != 0) {
        close(report[0]);
        unwatch();
        return fail("cannot start " + program + ": the second fork failed");
    }
    // The pipe closes without a word when exec succeeds; a failed exec writes its errno first.
    int execError = 0;
    ssize_t got = 0;
    while ((got = read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof execError)) {
        unwatch();
        return fail("cannot run " + path + ": " + std::strerror(execError));
    }
    if (end && status[0] >= 0) {
        fcntl(status[0], F_SETFL, fcntl(status[0], F_GETFL) | O_NONBLOCK);
        *end = OpenerEnd(status[0]);
    }
    return true;
}

}  // namespace sp
