#include "Store.h"

#include <sys/stat.h>

#include <climits>
#include <nlohmann/json.hpp>

#include "Log.h"
#include "TextFile.h"

namespace sp {
namespace {

bool fitsInt(const nlohmann::json& v) {
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX);
    int64_t i = v.get<int64_t>();
    return i >= INT_MIN && i <= INT_MAX;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

Store::Store(std::string filePath, Log& log, FileOps& files) : path_(std::move(filePath)), log_(log), files_(files) {
    // A temporary file is only ever left by a write that was killed before its rename: the file
    // itself is still the last one written whole.
    removeStaleTemporary(path_, files_);
    read();
}

void Store::read() {
    if (!exists(path_)) return;  // nothing stored yet
    std::string text, error;
    if (!readTextFile(path_, "settings file", text, &error)) {
        log_.error("Settings: " + error + ": starting with no stored settings");
        return;
    }
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log_.error("Settings file " + path_ + " is corrupt: starting with no stored settings");
        return;
    }
    for (auto& [key, value] : j.items()) {
        if (!value.is_number_integer()) {
            log_.error("Settings file " + path_ + ": \"" + excerpt(key) + "\" is not a whole number; ignored");
        } else if (!fitsInt(value)) {
            log_.error("Settings file " + path_ + ": \"" + excerpt(key) + "\" is " + excerpt(value.dump()) +
                       ", too large for a stored setting; ignored");
        } else {
            values_[key] = value.get<int>();
        }
    }
}

int Store::getInt(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void Store::setInt(const std::string& key, int value) {
    values_[key] = value;
    write();
}

bool Store::write() const {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values_) j[k] = v;
    std::string text = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string error;
    if (!writeFileAtomically(path_, text.data(), text.size(), &error, files_)) {
        log_.error("Could not save settings: " + error + ": the setting is kept for this run only");
        return false;
    }
    return true;
}

}  // namespace sp
