// Running sequences and calls scheduled by name, for every behaviour of an engine. Behaviours
// reach it through their own startSequence()/invoke() helpers; the engine drives it from its
// frame loop (see Engine.h). Entries whose object has been destroyed are dropped; sequences of a
// deactivated object are stopped by the engine.
//
// A step may stop sequences whose steps are running: its own (it hides its object), or one that
// started it (B, started by A's step, hides A's object), however deeply they nest through
// onEnable, broadcasts and starts. The sequences stepping are kept on a stack; stopping one of
// them only marks it, and its frame is destroyed once its step has returned.
#pragma once

#include <cstdint>
#include <vector>

#include "Handle.h"
#include "Messages.h"
#include "Sequence.h"

namespace sp {

class Behaviour;
class Engine;

class Scheduler {
public:
    explicit Scheduler(Engine& engine) : engine_(engine) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the sequence's first step now; keeps it if it then waits.
    void start(Behaviour& owner, Sequence sequence);
    void stopSequences(const Behaviour& owner);
    // Resumes what waits for a frame or for seconds (phase 7), or for the end of the frame (10).
    void resumeTimed();
    void resumeEndOfFrame();

    // The method is looked up now: a name the owner's class does not answer (or names only a
    // sequence) is logged here, naming the class and the method, and nothing is scheduled.
    void schedule(Behaviour& owner, MessageId method, float delay, float period);
    void cancel(const Behaviour& owner, MessageId method);
    void cancelAll(const Behaviour& owner);
    bool isScheduled(const Behaviour& owner, MessageId method) const;
    void runDue();

    // Drops every entry of a behaviour that is going away.
    void forget(const Behaviour& owner);
    size_t sequenceCount() const;

private:
    struct Running {
        Behaviour* owner;
        ObjectHandle object;
        Sequence::Handle handle;
        uint64_t frame;    // frames begun when it last suspended
        double resumeAt;   // for Wait::Seconds
        Wait::Kind kind;
    };
    struct Scheduled {
        Behaviour* owner;
        ObjectHandle object;
        MessageId method;
        const MethodEntry* entry;  // in the owner's class table, which lives as long as the process
        double at;
        float period;  // <= 0: once
        bool cancelled;
    };

    struct Stepping {
        Sequence::Handle handle;
        const Behaviour* owner;
        bool stopped;
    };

    // Runs one step; true if the sequence waits again (false: it ended, failed or was stopped).
    bool step(Running& r);
    bool stepping(Sequence::Handle h) const;
    // Every coroutine frame is destroyed here, never while its step runs.
    void destroyFrame(Sequence::Handle h) const;
    void dropStopped();
    void park(Running& r);
    void resume(bool endOfFrame);

    Engine& engine_;
    std::vector<Running> running_;
    std::vector<Scheduled> scheduled_;
    std::vector<Stepping> stepping_;  // the sequences whose steps are running, innermost last
};

}  // namespace sp
