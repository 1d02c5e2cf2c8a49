// The moments of a visit worth a gallery picture, each due a number of frames after it is noted
// ("Sudhollow-Soap": 45 frames after the soap is taken up). The harness asks before each frame
// whether one is due (so that frame is drawn) and takes its name after the frame.
#pragma once

#include <string>
#include <vector>

namespace sp {

class AutoplayPictures {
public:
    // A picture named `name`, `afterFrames` frames from now (0: after the coming frame).
    void note(const std::string& name, int afterFrames);
    void clear() { pending_.clear(); }
    // A picture is due after the coming frame.
    bool due() const;
    // After each frame: the name of the picture due now, or empty; the others come a frame nearer.
    std::string take();

private:
    struct Pending {
        std::string name;
        int in;
    };
    std::vector<Pending> pending_;  // in the order noted
};

}  // namespace sp
