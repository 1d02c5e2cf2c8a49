/*
 * Passes a saved picture to the browser and logs how that went, tracing the requests that were
 * handed over.
 */
#include "WebShare.h"

#include <nlohmann/json.hpp>

#include "WebFiles.h"
#include "core/Log.h"
#include "core/Trace.h"

namespace sp {

bool WebShare::shareImage(const std::string& path) {
    // Marked before the hand-over, and the mark stays if that fails.
    if (pictures_) pictures_->ignore(path);
    if (!shareFile(path, kSharedImageType)) {
        log_.warning("Share: no picture at " + path + ": nothing to share");
        return false;
    }
    if (trace_.enabled()) trace_.event("share", {{"path", path}, {"type", kSharedImageType}});
    log_.info("Share: " + path + " handed to the browser's share sheet (a download where it has none)");
    return true;
}

}  // namespace sp
