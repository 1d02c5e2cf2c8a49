// The persistent store: integers by key, kept in one small JSON file in the data folder.
//   store().getInt("Sound")     // 0 when nothing is stored
//   store().setInt("Sound", 1)  // written at once, atomically
// Writing goes to a temporary file that is flushed to the disk and then replaces the old one
// (AtomicFile.h), so a crash, a power cut or a full disk mid-write loses nothing; a temporary
// file left by a killed write is removed at start. A corrupt or unreadable file is reported once
// and read as empty; a stored value that is not a whole number fitting an int is reported and
// ignored; a failed write is reported in one line and the value stays in memory for this run.
#pragma once

#include <map>
#include <string>

#include "AtomicFile.h"

namespace sp {

class Log;

class Store {
public:
    // `files` is the seam to the disk (tests make writes fail through it).
    Store(std::string filePath, Log& log, FileOps& files = posixFileOps());
    int getInt(const std::string& key) const;
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    void setInt(const std::string& key, int value);
    const std::string& filePath() const { return path_; }

private:
    void read();
    bool write() const;
    std::string path_;
    Log& log_;
    FileOps& files_;
    std::map<std::string, int> values_;
};

}  // namespace sp
