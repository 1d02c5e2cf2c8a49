// The persistent store: integers by key, kept in one small JSON file in the data folder.
//   store().getInt("Sound")     // 0 when nothing is stored
//   store().setInt("Sound", 1)  // written at once, atomically
// Writing goes to a temporary file of its own that is flushed to the disk and then replaces the
// old one (AtomicFile.h), so a crash, a power cut or a full disk mid-write loses nothing; a
// temporary file left by a killed write is removed at start. Two games sharing the data folder
// can save at the same time: each save takes the file as it is on the disk then and changes only
// the keys this run has set, so neither undoes the other's settings, and keys this game does not
// know (values that are not whole numbers, left by another version) are kept as they are.
// A corrupt or unreadable file (a folder, a pipe) is reported once and read as empty; a stored
// value that is not a whole number fitting an int is reported and ignored (and kept in the file);
// a failed write is reported in one line and the value stays in memory for this run.
#pragma once

#include <map>
#include <set>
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
    bool write();
    std::string path_;
    Log& log_;
    FileOps& files_;
    std::map<std::string, int> values_;
    std::set<std::string> setThisRun_;  // the keys each save writes over what is on the disk
};

}  // namespace sp
