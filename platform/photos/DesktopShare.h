// Sharing on the desktop. Each request is noted in the trace as
// {"kind":"share","path":P,"uri":"content://...","type":"image/png"} and in the log; the picture
// is then handed to the system's opener (xdg-open: the picture viewer), or, headless and with
// --no-open-links, only recorded. With --editor the game counts as running in the development
// editor, and the game makes no share request at all.
//
//   DesktopShare share(engine.log(), engine.trace(), ShareMode::Record, /*editor=*/false);
//   share.setAuthority("com.example.app.photos");
//   share.shareImage("/home/me/.local/share/sudsypaws/2024-03-07-154502.png");
//
// The opener gets the picture's absolute path, so a data folder named like an option ("-x")
// is never read as one.
//
// Errors: a missing picture gives one warning and false; an opener that cannot be started gives
// one warning (the request counts as made), and so does one that ends with a failure (xdg-open
// finds no viewer, the viewer refuses the file), said when poll() sees it end. Nothing reaches
// the game but true or false.
#pragma once

#include <string>
#include <vector>

#include "Share.h"
#include "links/SystemOpener.h"

namespace sp {

class Log;
class Trace;

enum class ShareMode { Record, Open };

class DesktopShare : public Share {
public:
    DesktopShare(Log& log, Trace& trace, ShareMode mode, bool editor, std::string opener = "xdg-open")
        : log_(log), trace_(trace), mode_(mode), editor_(editor), opener_(std::move(opener)) {}

    bool inEditor() const override { return editor_; }
    bool shareImage(const std::string& path) override;
    void setAuthority(std::string authority) { authority_ = std::move(authority); }
    const std::vector<std::string>& shared() const { return shared_; }
    // Says how the openers started so far ended, where they failed; once a frame is enough.
    void poll();

private:
    Log& log_;
    Trace& trace_;
    ShareMode mode_;
    bool editor_;
    std::string opener_;
    std::string authority_ = "sudsypaws.photos";
    std::vector<std::string> shared_;
    struct Opening {
        OpenerEnd end;
        std::string path;
    };
    std::vector<Opening> opening_;
};

}  // namespace sp
