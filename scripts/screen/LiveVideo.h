// Shows the device camera's live picture on two surfaces (Obj and Obj1, each with a
// SpriteRenderer whose material takes the feed as its main texture): when it starts, it logs the
// first camera's name, makes one feed of the default camera, puts it on both materials and
// starts it. The feed lives as long as this behaviour, that is, until the scene goes.
//
// A device without a camera (this machine) is no failure: one info line says so and both
// surfaces keep the pictures the scene gave them.
#pragma once

#include <memory>

#include "camera/Cameras.h"
#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

class LiveVideo : public Behaviour {
public:
    static constexpr const char* kTypeName = "LiveVideo";
    static void describe(Fields<LiveVideo>& f);

    Ref<Object> Obj;
    Ref<Object> Obj1;

    void start() override;

private:
    std::unique_ptr<CameraFeed> feed_;
};

}  // namespace sp
