// The device's cameras, for behaviours that show the live camera picture on scene objects. A
// phone build lists its cameras and makes feeds from them; this machine has none (NoCameras).
//
//   Cameras& cameras = service<Cameras>();                        // in a behaviour
//   std::vector<std::string> names = cameras.deviceNames();
//   if (names.empty()) { ... no camera: nothing to show ... }
//   std::unique_ptr<CameraFeed> feed = cameras.openDefault();   // default camera, size, rate
//   feed->showOn(renderer.material);                               // one feed, any number of materials
//   feed->start();
//
// A run that attaches no camera layer gets NoCameras.
// A feed updates its texture with each new camera frame until it is destroyed. Errors:
// openDefault() gives null when no camera can be opened. Nothing here throws. Game thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Assets.h"
#include "core/NullService.h"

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

template <>
struct NullService<Cameras> {
    using Type = NoCameras;
    static std::unique_ptr<Cameras> make(Engine&) { return std::make_unique<NoCameras>(); }
};

}  // namespace sp
