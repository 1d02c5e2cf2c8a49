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

}  // namespace

bool launchDetached(const std::string& program, const std::string& argument, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::string path = findOnPath(program);
    if (path.empty()) return fail(program + " was not found on PATH");
    std::string arg0 = program, arg1 = argument;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    int report[2];
    if (devNull < 0 || pipe2(report, O_CLOEXEC) != 0) {
        if (devNull >= 0) close(devNull);
        return fail("cannot start " + program + ": " + std::strerror(errno));
    }
    // Fork twice: the middle process exits at once, so the opener is adopted by init and the
    // game never has to reap it.
    pid_t middle = fork();
    if (middle == 0) {
        close(report[0]);
        pid_t opener = fork();
        if (opener == 0) execDetached(path.c_str(), argv, devNull, report[1]);
        _exit(opener < 0 ? 1 : 0);
    }
    int forkError = middle < 0 ? errno : 0;
    close(devNull);
    close(report[1]);
    if (middle < 0) {
        close(report[0]);
        return fail("cannot start " + program + ": " + std::strerror(forkError));
    }
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        close(report[0]);
        return fail("cannot start " + program + ": the second fork failed");
    }
    // The pipe closes without a word when exec succeeds; a failed exec writes its errno first.
    int execError = 0;
    ssize_t got = 0;
    while ((got = read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof execError)) return fail("cannot run " + path + ": " + std::strerror(execError));
    return true;
}

}  // namespace sp
