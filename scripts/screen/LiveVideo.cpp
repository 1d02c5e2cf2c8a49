/*
 * Lists the cameras, opens the default one and hands its feed to two materials, returning early
 * when there is nothing to show.
 */
#include "LiveVideo.h"

#include "core/Components.h"
#include "core/Engine.h"
#include "core/FieldCodecs.h"

namespace sp {

void LiveVideo::describe(Fields<LiveVideo>& f) {
    f.field("Obj", &LiveVideo::Obj);
    f.field("Obj1", &LiveVideo::Obj1);
}

void LiveVideo::start() {
    Cameras& cameras = service<Cameras>();
    std::vector<std::string> names = cameras.deviceNames();
    if (names.empty()) {
        log().info("LiveVideo: this device has no camera; the surfaces keep their pictures");
        return;
    }
    log().info(names.front());
    feed_ = cameras.openDefault();
    if (!feed_) {
        log().warning("LiveVideo: the camera \"" + names.front() + "\" could not be opened; the surfaces keep their pictures");
        return;
    }
    // Obj and Obj1 are used only once a feed exists, and both materials have it before it starts.
    feed_->showOn(Obj->require<SpriteRenderer>().material);
    feed_->showOn(Obj1->require<SpriteRenderer>().material);
    feed_->start();
}

}  // namespace sp
