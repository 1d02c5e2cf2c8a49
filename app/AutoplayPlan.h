// The built-in player's few deliberate choices, kept with the content (content/autoplay/plan.json).
// The player plays whichever hint step of the scene applies (HintStep: a gesture on a target); the
// plan only says, for a step it names, what a child would choose there: which object each press
// goes to (the right leg first, a different bottle per paw, the panel once closed unpainted), how
// many frames to look before pressing, how long to hold, the gallery pictures, and the taps after
// a step's presses are all made (the snapshot, the stars on the rating panel). A step the plan
// does not name is played from its HintStep alone.
//
//   { "scenes": { "Velvetnook": { "open": false, "steps": {
//       "TapBottle": { "Wait": 30, "Presses": [ { "Target": "NailPolishPanel/Bottle0",
//                                                  "Pictures": [ { "Name": "Painted", "At": 50 } ] } ] } } } } }
//
// Frames are the game's fixed frames (60 a second). A broken plan (unreadable, malformed JSON,
// nested too deep, a key it does not know, a value of the wrong kind) is one error naming the
// file and the key; nothing of it is used then.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace sp {

// A gallery picture: `at` frames after the press (negative: before it, while looking), or after
// the finger lets go of a drag.
struct PlanPicture {
    std::string name;
    int at = 0;
    bool afterRelease = false;
};

// One press of a step, or one tap after its presses.
struct PlanPress {
    std::string target;          // the object pressed, a name or path; empty: the step's own target
    int wait = -1;               // frames to look before pressing; -1: the step's Wait
    bool picturesGiven = false;  // the plan names this press's pictures (maybe none)
    std::vector<PlanPicture> pictures;
    bool endsVisit = false;  // once made, the visit is over: nothing more is pressed
};

// The plan's choices for one hint step; the i-th time the player takes the step up it makes
// presses[i] (beyond the list, the step's own press).
struct PlanStep {
    int wait = 0;         // frames to look at the step before each press
    int hold = -1;        // a Hold: frames to keep pressing; -1: the player's own length
    int atLeast = 0;      // a Drag: frames to go on dragging, even once another step applies
    int rest = -1;        // frames the finger stays lifted after each press; -1: the player's own
    bool inARow = false;  // presses follow one another while the step applies
    std::string through;  // a Drag goes to each shown child of this object in turn
    std::vector<PlanPress> presses;
    std::vector<PlanPress> then;  // tapped in order once the presses are all made
};

class AutoplayPlan {
public:
    // Reads the plan from `path`; false with `error` ("PATH: problem") when it cannot be used.
    bool read(const std::string& path, std::string* error);
    // The same from text; `problem` has no file name.
    bool parse(const std::string& text, std::string* problem);

    // The plan for step `step` of scene `scene`, or null.
    const PlanStep* step(const std::string& scene, const std::string& step) const;
    // A picture is taken as the scene opens, unless the plan leaves it to a step.
    bool picturesOpening(const std::string& scene) const;

private:
    struct Scene {
        bool open = true;
        std::map<std::string, PlanStep> steps;
    };
    std::map<std::string, Scene> scenes_;
};

}  // namespace sp
