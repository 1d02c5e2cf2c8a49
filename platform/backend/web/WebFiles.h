// Handing the game's saved pictures to the person: a file of the in-memory file system offered
// as a download, or sent to the browser's share sheet (the Web Share API, where the browser has
// it and accepts files; a download otherwise).
//
//   offerDownload("/data/2024-03-07-154502.png");   // the browser saves 2024-03-07-154502.png
//   shareFile("/data/2024-03-07-154502.png", "image/png");
//   NewFiles pictures("/data", ".png");
//   ...after each frame: for (auto& path : pictures.scan()) offerDownload(path);
//
// Errors: a missing or unreadable file gives false and nothing is offered. What the person then
// does with the download or the share sheet is not known to the game.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace sp {

bool offerDownload(const std::string& path, const std::string& type = "image/png");
bool shareFile(const std::string& path, const std::string& type = "image/png");

// Files with one extension that appear in a folder (not those present when it was made).
class NewFiles {
public:
    NewFiles(std::string folder, std::string extension);
    // The paths that appeared since the last scan, oldest name first; `ignore()` skips one.
    std::vector<std::string> scan();
    void ignore(const std::string& path) { seen_.insert(path); }

private:
    std::vector<std::string> list() const;
    std::string folder_, extension_;
    std::set<std::string> seen_;
};

}  // namespace sp
