// The persistent store: integers by key, kept in one small JSON file in the data folder.
//   store().getInt("Sound")     // 0 when nothing is stored
//   store().setInt("Sound", 1)  // written at once, atomically
// Writing goes to a temporary file that then replaces the old one, so a crash mid-write loses
// nothing. A corrupt or unreadable file is reported once and read as empty; a failed write is
// reported and the value stays in memory for this run.
#pragma once

#include <map>
#include <string>

namespace sp {

class Log;

class Store {
public:
    Store(std::string filePath, Log& log);
    int getInt(const std::string& key) const;
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    void setInt(const std::string& key, int value);
    const std::string& filePath() const { return path_; }

private:
    void read();
    bool write() const;
    std::string path_;
    Log& log_;
    std::map<std::string, int> values_;
};

}  // namespace sp
