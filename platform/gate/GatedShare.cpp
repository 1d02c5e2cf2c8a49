/*
 * Holds a share in the gate's callback; a path that is no regular file skips the gate and goes
 * straight to the share layer.
 */
#include "GatedShare.h"

#include <filesystem>

#include "core/Log.h"

namespace sp {

bool GatedShare::shareImage(const std::string& path) {
    std::error_code ec;
    if (!gate_.enabled() || inEditor() || !std::filesystem::is_regular_file(path, ec)) return share_->shareImage(path);
    share_->requestHeld(path);
    gate_.request("share " + excerpt(path, 200), [this, path] { share_->shareImage(path); });
    return true;
}

}  // namespace sp
