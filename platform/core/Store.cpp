#include "Store.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Log.h"

namespace sp {

Store::Store(std::string filePath, Log& log) : path_(std::move(filePath)), log_(log) { read(); }

void Store::read() {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return;  // nothing stored yet
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log_.error("Settings file " + path_ + " is corrupt: starting with no stored settings");
        return;
    }
    for (auto& [key, value] : j.items()) {
        if (value.is_number_integer()) {
            values_[key] = value.get<int>();
        } else {
            log_.error("Settings file " + path_ + ": \"" + key + "\" is not a whole number; ignored");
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
    std::string text = j.dump(2) + "\n";
    std::string tmp = path_ + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f) ok = (std::fflush(f) == 0) && ok;
    if (f) ok = (std::fclose(f) == 0) && ok;
    if (ok) ok = std::rename(tmp.c_str(), path_.c_str()) == 0;
    if (!ok) {
        std::remove(tmp.c_str());
        log_.error("Could not save settings to " + path_ + ": the setting is kept for this run only");
    }
    return ok;
}

}  // namespace sp
