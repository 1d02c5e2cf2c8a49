#include "Store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <nlohmann/json.hpp>
#include <thread>

#include "JsonText.h"
#include "Log.h"
#include "TextFile.h"

namespace sp {
namespace {

using Json = nlohmann::json;

// Far deeper than any setting; a value nested deeper is not kept (writing it back would recurse).
constexpr int kMaxDepth = 64;

bool fitsInt(const Json& v) {
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX);
    int64_t i = v.get<int64_t>();
    return i >= INT_MIN && i <= INT_MAX;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The settings file's object; false with `problem` when it cannot be read or is no object.
// `tooDeep` gets the keys whose values were nested past kMaxDepth: they are left out.
bool readObject(const std::string& path, Json& out, std::string& problem, std::vector<std::string>& tooDeep) {
    std::string text, error;
    if (!readTextFile(path, "settings file", text, &error)) {
        problem = "Settings: " + error;
        return false;
    }
    std::string key;
    auto limit = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (depth == 1 && event == Json::parse_event_t::key) key = parsed.get<std::string>();
        if (depth <= kMaxDepth) return true;
        if (tooDeep.empty() || tooDeep.back() != key) tooDeep.push_back(key);
        return false;
    };
    // Parsed with a depth bound of its own rather than parseJsonText's: a value nested too deeply
    // is left out alone, and the file's other keys are still read and kept by the next save.
    out = Json::parse(text, limit, false);
    if (out.is_discarded() || !out.is_object()) {
        std::string why = out.is_discarded() ? jsonTextProblem(text) : "";
        if (why.empty()) why = "expected an object of whole numbers";
        problem = "Settings file " + path + " is corrupt (" + why + ")";
        tooDeep.clear();
        return false;
    }
    for (const std::string& k : tooDeep) out.erase(k);
    return true;
}

// Holds the data folder's lock while a save reads, merges and writes, so that two games saving
// at once take turns. A game stopped while it holds the lock is waited for a second at most.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        for (int i = 0; fd_ >= 0 && i < 200; ++i) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

}  // namespace

Store::Store(std::string filePath, Log& log, FileOps& files) : path_(std::move(filePath)), log_(log), files_(files) {
    // A temporary file that no running save holds was left by a save killed before its rename:
    // the file itself is still the last one written whole.
    size_t slash = path_.rfind('/');
    std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    removeStaleTemporaries(folderOf(path_), [&](const std::string& entry) { return isTemporaryOf(entry, name); }, files_);
    read();
}

void Store::read() {
    if (!exists(path_)) return;  // nothing stored yet
    Json j;
    std::string problem;
    std::vector<std::string> tooDeep;
    if (!readObject(path_, j, problem, tooDeep)) {
        log_.error(problem + ": starting with no stored settings");
        return;
    }
    for (const std::string& key : tooDeep) {
        log_.error("Settings file " + path_ + ": \"" + excerpt(key) + "\" is nested more than " +
                   std::to_string(kMaxDepth) + " levels deep; ignored");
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
    setThisRun_.insert(key);
    write();
}

bool Store::write() {
    FolderLock lock(folderOf(path_));
    // What is on the disk now (another game's saves, keys of other versions), or, when there is
    // no readable file, everything this run knows.
    Json j;
    std::string problem;
    std::vector<std::string> tooDeep;
    if (!exists(path_) || !readObject(path_, j, problem, tooDeep)) {
        j = Json::object();
        for (auto& [k, v] : values_) j[k] = v;
    }
    for (const std::string& k : setThisRun_) j[k] = values_[k];
    for (auto& [k, v] : j.items()) {
        if (v.is_number_integer() && fitsInt(v)) values_[k] = v.get<int>();
    }
    std::string text = j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    std::string error;
    if (!writeFileAtomically(path_, text.data(), text.size(), &error, files_)) {
        log_.error("Could not save settings: " + error + ": the setting is kept for this run only");
        return false;
    }
    return true;
}

}  // namespace sp
