#include "DesktopShare.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/Trace.h"
#include "links/SystemOpener.h"

namespace sp {

bool DesktopShare::shareImage(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        log_.warning("Share: no picture at " + path + ": nothing to share");
        return false;
    }
    std::string uri = contentUri(authority_, path);
    shared_.push_back(path);
    if (trace_.enabled()) trace_.event("share", {{"path", path}, {"uri", uri}, {"type", kSharedImageType}});
    if (mode_ == ShareMode::Record) {
        log_.info("Share: " + uri + " (" + kSharedImageType + ", recorded, not opened)");
        return true;
    }
    std::string error;
    if (!launchDetached(opener_, path, &error)) {
        log_.warning("Share: could not open " + path + ": " + error);
        return true;
    }
    log_.info("Share: opening " + path);
    return true;
}

}  // namespace sp
