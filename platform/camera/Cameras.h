// The device's cameras, for behaviours that show the live camera picture on scene objects. A
// phone build lists its cameras and makes feeds from them; this machine has none (NoCameras).
//
//   Cameras* cameras = engine().service<Cameras>();
//   std::vector<std::string> names = cameras ? cameras->deviceNames() : {};
//   if (names.empty()) { ... no camera: nothing to show ... }
//   std::unique_ptr<CameraFeed> feed = cameras->openDefault();   // default camera, size, rate
//   feed->showOn(renderer.material);                               // one feed, any number of materials
//   feed->start();
//
// A feed updates its texture with each new camera frame until it is destroyed. Errors:
// openDefault() gives null when no camera can be opened. Nothing here throws. Game thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Assets.h"

namespace sp {

class CameraFeed {
public:
    virtual ~CameraFeed() = default;
    // Makes the feed's texture the main texture ("_MainTex") of `material`.
    virtual void showOn(const Material& material) = 0;
    virtual void start() = 0;
};

class Cameras {
public:
    virtual ~Cameras() = default;
    virtual std::vector<std::string> deviceNames() const = 0;
    virtual std::unique_ptr<CameraFeed> openDefault() = 0;
};

// A device without a camera: no names, no feed.
class NoCameras : public Cameras {
public:
    std::vector<std::string> deviceNames() const override { return {}; }
    std::unique_ptr<CameraFeed> openDefault() override { return nullptr; }
};

}  // namespace sp
