/*
 * Steps coroutines and runs delayed calls against game time, each kept as an entry in a vector. A
 * new sequence takes its first step from a local entry and joins running_ only if it waits again;
 * later passes copy an entry out, step it and write it back. Because a step can start, stop or
 * schedule more work, the loops go by index up to a count taken beforehand, stopping only clears
 * or marks entries, and erasing is left until the loop is over.
 */
#include "Scheduler.h"

#include <algorithm>
#include <cassert>

#include "Behaviour.h"
#include "Engine.h"
#include "Time.h"

namespace sp {

Scheduler::~Scheduler() {
    for (auto& r : running_) {
        if (r.handle) destroyFrame(r.handle);
    }
}

bool Scheduler::step(Running& r) {
    stepping_.push_back({r.handle, r.owner, false});
    r.handle.resume();
    // Nested steps push and pop in balance, so the last entry is this step's again. It is looked
    // up afresh because those pushes may have moved the vector's storage.
    bool stopped = stepping_.back().stopped;
    stepping_.pop_back();
    auto& promise = r.handle.promise();
    if (promise.error) {
        // The error is taken out of the promise and rethrown inside guard, so a failing step is
        // handled there and not in the frame loop. Returning false leaves the frame for the caller
        // to destroy.
        std::exception_ptr error = std::exchange(promise.error, nullptr);
        engine_.guard(*r.owner, "sequence", [&] { std::rethrow_exception(error); });
        return false;
    }
    if (stopped || r.handle.done()) return false;
    park(r);
    return true;
}

bool Scheduler::stepping(Sequence::Handle h) const {
    return std::any_of(stepping_.begin(), stepping_.end(), [&](const Stepping& s) { return s.handle == h; });
}

void Scheduler::destroyFrame(Sequence::Handle h) const {
    assert(!stepping(h) && "a sequence's frame is destroyed while its step runs");
    h.destroy();
}

// Entries are erased only between steps: a step further out holds an index into running_.
void Scheduler::dropStopped() {
    if (!stepping_.empty()) return;
    running_.erase(std::remove_if(running_.begin(), running_.end(), [](const Running& r) { return !r.handle; }),
                   running_.end());
}

void Scheduler::park(Running& r) {
    const Wait& w = r.handle.promise().wait;
    r.kind = w.kind;
    // Recording the frame count makes even seconds(0) wait: parked while begun is 7, it can resume
    // at 8 at the earliest.
    r.frame = engine_.time().begun;
    r.resumeAt = engine_.time().time + w.seconds;
}

void Scheduler::start(Behaviour& owner, Sequence sequence) {
    // Ownership passes from the Sequence to this function, so from here each path must either
    // store the handle or destroy it.
    Sequence::Handle h = sequence.release();
    if (!h) return;
    Running r{&owner, owner.object().handle(), h, 0, 0, Wait::Frame};
    // The first step may have deactivated the owner's object, so this is tested after the step. A
    // sequence that would wait on an inactive object is ended instead.
    if (step(r) && owner.object().activeInHierarchy()) {
        running_.push_back(r);
    } else {
        destroyFrame(h);
    }
}

void Scheduler::resume(bool endOfFrame) {
    const FrameTime& t = engine_.time();
    size_t count = running_.size();  // sequences started while resuming wait for a later pass
    for (size_t i = 0; i < count; ++i) {
        // A copy, since a step that starts another sequence can grow running_ and invalidate
        // references into it.
        Running r = running_[i];
        if (!r.handle) continue;
        // Tested before anything uses r.owner, which may dangle once the object is gone.
        if (!r.object.get()) {
            destroyFrame(r.handle);
            running_[i].handle = {};
            continue;
        }
        // With seconds(2.5) parked at time 10.0, resumeAt is 12.5, and a frame at 12.4999999
        // already counts as due.
        bool due = endOfFrame ? r.kind == Wait::EndOfFrame
                              : (r.kind == Wait::Frame && t.begun > r.frame) ||
                                    (r.kind == Wait::Seconds && t.begun > r.frame && t.time + kTimeSlack >= r.resumeAt);
        if (!due) continue;
        // A sequence stopped during its step has its entry cleared already and is ended here.
        if (step(r)) {
            running_[i] = r;
        } else {
            destroyFrame(r.handle);
            running_[i].handle = {};
        }
    }
    dropStopped();
}

void Scheduler::resumeTimed() { resume(false); }
void Scheduler::resumeEndOfFrame() { resume(true); }

void Scheduler::stopSequences(const Behaviour& owner) {
    // A sequence whose step is running (this one, or one further out) is only marked: whoever
    // runs its step destroys it once the step has returned.
    for (Stepping& s : stepping_) {
        if (s.owner == &owner) s.stopped = true;
    }
    for (auto& r : running_) {
        if (r.owner == &owner && r.handle) {
            if (!stepping(r.handle)) destroyFrame(r.handle);
            r.handle = {};
        }
    }
}

void Scheduler::schedule(Behaviour& owner, MessageId method, float delay, float period) {
    const MethodEntry* entry = owner.classInfo().method(method);
    if (!entry || !entry->call) {
        engine_.log().error(std::string(owner.typeName()) + " has no method named " + messageName(method) + " to call");
        return;
    }
    // The time is fixed from this frame's start: delay 2 at time 5 gives 7.
    scheduled_.push_back({&owner, owner.object().handle(), method, entry, engine_.time().time + delay, period, false});
}

void Scheduler::cancel(const Behaviour& owner, MessageId method) {
    for (auto& s : scheduled_) {
        if (s.owner == &owner && s.method == method) s.cancelled = true;
    }
}

void Scheduler::cancelAll(const Behaviour& owner) {
    for (auto& s : scheduled_) {
        if (s.owner == &owner) s.cancelled = true;
    }
}

bool Scheduler::isScheduled(const Behaviour& owner, MessageId method) const {
    for (auto& s : scheduled_) {
        if (s.owner == &owner && s.method == method && !s.cancelled) return true;
    }
    return false;
}

void Scheduler::runDue() {
    double now = engine_.time().time;
    size_t count = scheduled_.size();
    for (size_t i = 0; i < count; ++i) {
        Scheduled s = scheduled_[i];
        if (s.cancelled || !s.object.get()) {
            scheduled_[i].cancelled = true;
            continue;
        }
        if (now + kTimeSlack < s.at) continue;
        if (s.period > 0) {
            // The next time is set before the call, so the method can cancel its own repetition.
            // It counts from the due time, not from now: due at 1.0 with period 0.5 and run at
            // 1.02, it is next due at 1.5.
            scheduled_[i].at = s.at + s.period;
        } else {
            scheduled_[i].cancelled = true;
        }
        Behaviour* owner = s.owner;
        engine_.guard(*owner, messageName(s.method).c_str(), [&] { s.entry->call(*owner, MessageArg{}); });
    }
    scheduled_.erase(std::remove_if(scheduled_.begin(), scheduled_.end(), [](const Scheduled& s) { return s.cancelled; }),
                     scheduled_.end());
}

void Scheduler::forget(const Behaviour& owner) {
    stopSequences(owner);
    // Entries are only marked, since runDue may be partway through this vector; it erases them at
    // its end.
    for (auto& s : scheduled_) {
        if (s.owner == &owner) s.cancelled = true;
    }
    dropStopped();
}

size_t Scheduler::sequenceCount() const {
    size_t n = 0;
    for (auto& r : running_) n += r.handle ? 1 : 0;
    return n;
}

}  // namespace sp
