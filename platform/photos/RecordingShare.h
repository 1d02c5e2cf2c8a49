// Sharing and snapshots of a run that attached none (a test, a tool, a run that draws nothing):
// each request is only recorded, nothing is saved, shared or logged.
//
//   engine.nullService<Share>().asked();            // the paths asked to share, in order
//   engine.nullService<SnapshotTaker>().asked();    // how many captures were asked for
#pragma once

#include <string>
#include <vector>

#include "Share.h"
#include "SnapshotTaker.h"

namespace sp {

// Not in the editor; every request counts as made.
class RecordingShare final : public Share {
public:
    bool inEditor() const override { return false; }
    bool shareImage(const std::string& path) override {
        asked_.push_back(path);
        return true;
    }
    const std::vector<std::string>& asked() const { return asked_; }

private:
    std::vector<std::string> asked_;
};

// No picture is saved: capture() gives an empty path and saved() stays 0.
class RecordingSnapshots final : public SnapshotTaker {
public:
    std::string capture() override {
        ++asked_;
        return {};
    }
    int saved() const override { return 0; }
    const SnapshotThumbnail& thumbnail() const override { return none_; }
    int asked() const { return asked_; }

private:
    int asked_ = 0;
    SnapshotThumbnail none_;
};

}  // namespace sp
