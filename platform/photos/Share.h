// Sharing a saved picture: the game's side of the phone's share dialog. A phone build sends the
// picture to the system's share sheet; on the desktop DesktopShare.h stands in for it.
//
//   if (!share().inEditor()) share().shareImage(path);     // in a behaviour
//
// A run that attaches none gets a RecordingShare (RecordingShare.h), which only notes requests.
//
// The request carries the picture as a content URI (contentUri() below), never a file:// URI,
// which current phones refuse to hand to another app, and the type "image/png", which is what
// the file holds.
//
// Errors: shareImage() returns false when the request could not be made (and says why in the
// log); what the person then does in the dialog is not known to the game. Nothing here throws.
#pragma once

#include <string>

#include "core/NullService.h"

namespace sp {

constexpr const char* kSharedImageType = "image/png";

// "content://AUTHORITY/snapshots/NAME" for the picture at `path`, its file name percent-encoded.
std::string contentUri(const std::string& authority, const std::string& path);

class Share {
public:
    virtual ~Share() = default;
    // True while the game runs in the development editor, where no share dialog exists.
    virtual bool inEditor() const = 0;
    // Asks the system to share the picture saved at `path`.
    virtual bool shareImage(const std::string& path) = 0;
    // The request for the picture at `path` is held back for now (a check for grown-ups comes
    // first); shareImage() may follow, or never come.
    virtual void requestHeld(const std::string& path) { (void)path; }
};

class RecordingShare;
template <>
struct NullService<Share> {
    using Type = RecordingShare;
    static std::unique_ptr<Share> make(Engine& engine);
};

}  // namespace sp
