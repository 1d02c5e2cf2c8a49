// Sharing a saved picture from the page: the browser's share sheet (the Web Share API) where the
// browser has one that takes files, the picture as a download otherwise (see WebFiles.h). The
// game is never in the development editor here. Each request is noted in the trace as
// {"kind":"share","path":P,"type":"image/png"} and in the log.
//
//   WebShare share(engine.log(), engine.trace(), &pictures);   // `pictures`: may be null
//   engine.setService<Share>(&share);
//
// A shared picture is marked in `pictures` (the page's watch for new pictures in the data
// folder, which offers each as a download) so that it is not also downloaded.
//
// Errors: a missing picture gives one warning and false. Nothing throws.
#pragma once

#include <string>

#include "WebFiles.h"
#include "photos/Share.h"

namespace sp {

class Log;
class Trace;

class WebShare final : public Share {
public:
    WebShare(Log& log, Trace& trace, NewFiles* pictures) : log_(log), trace_(trace), pictures_(pictures) {}
    bool inEditor() const override { return false; }
    bool shareImage(const std::string& path) override;
    // A picture waiting to be shared is not offered as a download meanwhile.
    void requestHeld(const std::string& path) override {
        if (pictures_) pictures_->ignore(path);
    }

private:
    Log& log_;
    Trace& trace_;
    NewFiles* pictures_;
};

}  // namespace sp
