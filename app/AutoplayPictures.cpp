#include "AutoplayPictures.h"

namespace sp {

void AutoplayPictures::note(const std::string& name, int afterFrames) {
    pending_.push_back({name, afterFrames < 0 ? 0 : afterFrames});
}

bool AutoplayPictures::due() const {
    for (const Pending& p : pending_) {
        if (p.in == 0) return true;
    }
    return false;
}

// One picture a frame: a second one due at the same frame follows at the next.
std::string AutoplayPictures::take() {
    std::string taken;
    bool found = false;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (!found && it->in == 0) {
            taken = it->name;
            found = true;
            it = pending_.erase(it);
            continue;
        }
        if (it->in > 0) --it->in;
        ++it;
    }
    return taken;
}

}  // namespace sp
