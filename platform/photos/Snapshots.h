// Snapshots: the finished screen saved as a PNG picture in the app's data folder.
//
//   Snapshots snapshots(engine.log(), engine.trace(), graphics, dataDir);
//   engine.setService<SnapshotTaker>(&snapshots);
//   // in a behaviour, after co_await endOfFrame() (the frame is drawn, not yet shown):
//   std::string path = snapshots().capture();   // empty when it failed
//
// A picture is 24-bit RGB, as many pixels as the screen, named by local time
// "yyyy-MM-dd-HHmmss.png". A second picture in the same second does not replace the first: it is
// saved as "...-2.png", then "-3", and so on. The file is written to a temporary file beside it
// and, when complete, linked under the first free name, which claims the name atomically: two
// games sharing the data folder never replace each other's pictures, and a full disk or an
// interrupted write never leaves a broken picture (a temporary file a kill left behind is removed
// when the next game starts). Each picture saved is one info line with its path and one trace
// event {"kind":"snapshot","path":P,"width":W,"height":H}. Only the newest `kept()` pictures
// (200 by default; content/settings/snapshots.json) stay: once a new one is saved, the oldest
// beyond that number are removed. Only files named as snapshots are ever removed.
//
// Each saved picture is also kept small (thumbnail(): at most kThumbnailSide pixels on its longer
// side, RGBA rows bottom first, as textures take them) and counted (saved()), so the game can show
// what was saved.
//
// Errors: a picture that cannot be written (no folder, read-only, full disk) gives one error line
// naming the file and the cause ("No space left on device"), and an empty result; nothing is left
// behind and the next capture tries again. Nothing here throws. Game thread only.
#pragma once

#include <ctime>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "SnapshotTaker.h"

namespace sp {

class Log;
class Trace;
class Graphics;

// The local date and time now.
std::tm localTimeNow();

// "2024-03-07-154502.png" for 15:45:02 on 7 March 2024.
std::string snapshotName(const std::tm& local);

// "2024-03-07-154502.png" for n = 1, "2024-03-07-154502-2.png" for n = 2, ...
std::string numberedName(const std::string& name, int n);

// Whether `name` is a snapshot's ("2024-03-07-154502.png", "2024-03-07-154502-2.png").
bool isSnapshotName(const std::string& name);

// Reads content/settings/snapshots.json, {"keep": 200}: how many pictures stay; false with one
// line in `error` naming the file and the value when it is missing or not a whole number from 1
// to 100000 (`keep` is then left as it was).
bool readSnapshotSetting(const std::string& path, int& keep, std::string* error);

// Box-averages an RGB picture (top row first) down to at most `side` pixels on its longer side.
SnapshotThumbnail shrinkPicture(const std::vector<uint8_t>& rgb, int width, int height, int side);

class Snapshots : public SnapshotTaker {
public:
    static constexpr int kThumbnailSide = 360;

    using Clock = std::function<std::tm()>;

    static constexpr int kDefaultKept = 200;

    // Removes the temporary files that killed games left in `folder`.
    Snapshots(Log& log, Trace& trace, Graphics& graphics, std::string folder, Clock clock = localTimeNow);

    // Saves the screen as drawn this frame; the file's full path, or empty after an error line.
    std::string capture() override;
    const std::string& folder() const { return folder_; }
    int kept() const { return kept_; }
    void setKept(int count) { kept_ = count > 0 ? count : 1; }
    // How many pictures this run has saved, and a small copy of the last one.
    int saved() const override { return saved_; }
    const SnapshotThumbnail& thumbnail() const override { return thumbnail_; }
    // Called before the screen is read: a run that draws the screen on demand draws it there.
    void setBeforeRead(std::function<void()> fn) { beforeRead_ = std::move(fn); }

private:
    Log& log_;
    Trace& trace_;
    Graphics& graphics_;
    std::string folder_;
    void removeOldest();

    Clock clock_;
    std::function<void()> beforeRead_;
    int kept_ = kDefaultKept;
    int saved_ = 0;
    SnapshotThumbnail thumbnail_;
};

}  // namespace sp
