// A built-in player that plays as a child would, through the same touch input as a finger.
// On the home screen it presses Play; in the bath it drags the newest usable tool over the kitten
// (the soap over every spot) until the next tool unlocks, then pulls the curtain tassel. In the
// spa it cares for the paws in its own order (right leg first): it touches a paw, drags the
// cutter onto it, opens the polish panel and chooses a bottle, a different one for each paw; once
// it closes the panel without painting and paints that paw later. When the talk bubble
// announces the powder stage it plays on (AutoplayFinale.cpp): it brushes the face until the
// perfume opens, holds the perfume for three sprays, pulls the tassel, dresses the kitten (each
// button several times), takes a snapshot and shares one, presses Done, gives four stars and
// presses the rate button, which leads home, where it stops (backHome()). At a scene it has no plan for, it
// lets go and says so in the log once. Whenever the parental gate is shown (before a share or a
// link) it answers the gate's question, read from the gate (GateAnswer.h).
#pragma once

#include <set>
#include <string>

#include "GateAnswer.h"
#include "core/Input.h"
#include "core/Math.h"

namespace sp {

class Engine;
class Object;

class Autoplay {
public:
    // The touch for the coming frame.
    TouchState next(Engine& engine);
    // A name for the moment just played worth a picture ("Sudhollow-Soap", ...), or empty: a
    // little while after each scene opens, each tool is taken up and the tassel is pulled.
    std::string milestone();
    // The visit is over and the home screen is back: nothing more to play.
    bool backHome(Engine& engine) const;
    // milestone() after the coming frame will name a moment.
    bool milestoneDue() const { return milestoneIn_ == 0; }
    // With pauses on, before its first press at each step the scene's idle hint offers, the
    // player waits 5 s with the finger lifted, so the hint shows; the milestones are then only
    // those moments, named after the step ("Sudhollow-hint-DragSoap").
    void setHintPauses(bool on) { hintPauses_ = on; }

private:
    TouchState play(Engine& engine);
    bool startHintPause(Engine& engine, const TouchState& press);
    bool pausing(Engine& engine);
    TouchState holdGate(Engine& engine, bool shown);
    TouchState home(Engine& engine);
    TouchState bath(Engine& engine);
    TouchState spa(Engine& engine);
    TouchState spaStep(Engine& engine, Object& paw, int bottle);
    TouchState finale(Engine& engine);
    TouchState brush(Engine& engine);
    TouchState perfume(Engine& engine);
    TouchState dressUp(Engine& engine);
    TouchState tapAt(Engine& engine, Vec2 world);
    TouchState drag(Engine& engine, Object& tool, Vec2 targetWorld, bool picture = true);
    TouchState release();
    TouchState tap(Engine& engine, Object& target);
    Vec2 toScreen(Engine& engine, Vec2 world) const;
    static bool usable(const Object& tool);

    std::string scene_;
    std::string holding_;  // the tool being dragged, by name
    TouchState touch_;
    int rest_ = 0;         // frames to wait with the finger lifted
    long step_ = 0;        // frames of the current drag, for the scrubbing path
    bool saidUnknown_ = false;
    bool holdingGate_ = false;  // the parental gate is being answered
    GateAnswer gateAnswer_;
    bool pulledTassel_ = false;
    bool pressedPlay_ = false;
    size_t spaStep_ = 0;     // the step of the spa's plan being played
    int panelOpenFor_ = -1;  // frames since the polish icon was touched; -1: not touched
    bool announced_ = false; // the powder stage has been announced
    int hintShownFor_ = 0;   // frames the tap hint has been looked at before touching the paw
    int lookAtHint_ = 0;     // frames left to watch the drag hint before taking up the cutter
    enum class Finale { Brush, Perfume, Tassel, Dress, Photos, Done, Rate, Over };
    Finale finale_ = Finale::Brush;
    int finaleFrames_ = 0;    // frames spent in the current finale step
    size_t presses_ = 0;      // dress-up and photo buttons pressed so far
    bool visitOver_ = false;  // back home after the rating panel: nothing more to play
    std::string pendingMilestone_;
    int milestoneIn_ = -1;  // frames until pendingMilestone_ is due
    void noteMilestone(const std::string& what, int afterFrames);
    bool hintPauses_ = false;
    std::set<std::string> pausedFor_;  // "scene/step" the player has already waited at
    int pausedFrames_ = -1;            // frames waited in the current pause; -1: none
    bool pictured_ = false;            // the current pause's picture is taken
    std::string pauseStep_;            // the step waited for
    TouchState resume_;                // the press made when the pause ends
    bool held_ = false;                // the touch last returned was held
};

}  // namespace sp
