/*
 * Turns a share request into a detached opener process and reports later how it ended.
 * shareImage() checks the file, notes the request and, unless only recording, starts the opener;
 * poll() then goes through the openers still being watched and warns about failures.
 */
#include "DesktopShare.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/Trace.h"

namespace sp {

bool DesktopShare::shareImage(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        log_.warning("Share: no picture at " + path + ": nothing to share");
        return false;
    }
    std::string uri = contentUri(authority_, path);
    // Noted in both modes and before the opener starts, so shared() also lists requests whose
    // opener failed.
    shared_.push_back(path);
    if (trace_.enabled()) trace_.event("share", {{"path", path}, {"uri", uri}, {"type", kSharedImageType}});
    if (mode_ == ShareMode::Record) {
        log_.info("Share: " + uri + " (" + kSharedImageType + ", recorded, not opened)");
        return true;
    }
    std::string target = std::filesystem::absolute(path, ec).lexically_normal().string();
    if (ec) target = path;
    std::string error;
    OpenerEnd end;
    if (!launchDetached(opener_, target, &error, &end)) {
        log_.warning("Share: could not open " + target + ": " + error);
        return true;
    }
    log_.info("Share: opening " + target);
    // Without a status pipe there is nothing to poll, so such an opener is not listed.
    if (end.watching()) opening_.push_back({std::move(end), target});
    return true;
}

void DesktopShare::poll() {
    for (auto it = opening_.begin(); it != opening_.end();) {
        int code = 0;
        if (!it->end.poll(code)) {
            ++it;
            continue;
        }
        // -1 means the exit code could not be learnt: it still warns, but without a number.
        if (code != 0) {
            log_.warning("Share: " + opener_ + " could not open " + it->path +
                         (code > 0 ? " (exit code " + std::to_string(code) + ")" : ""));
        }
        it = opening_.erase(it);
    }
}

}  // namespace sp
