/*
 * Gives behaviours short ways to the engine: each call goes from the behaviour's object to its
 * world, and from there to the engine and its services. Sequences and delayed calls are handed to
 * the scheduler with this behaviour as their owner, and methods given by name are turned into
 * message ids first.
 */
#include "Behaviour.h"

#include "Engine.h"

namespace sp {

// Needs an object whose world has an engine, as the pointer is not checked; graphics() tests it
// itself and so also works without one.
Engine& Behaviour::engine() const { return *object().world().engine(); }
World& Behaviour::world() const { return object().world(); }
Log& Behaviour::log() const { return engine().log(); }
Random& Behaviour::random() const { return engine().random(); }
Input& Behaviour::input() const { return engine().input(); }
Scenes& Behaviour::scenes() const { return engine().scenes(); }
Store& Behaviour::store() const { return engine().store(); }
const FrameTime& Behaviour::time() const { return engine().time(); }

Graphics* Behaviour::graphics() const {
    Engine* engine = object().world().engine();
    return engine ? engine->service<Graphics>() : nullptr;
}

Object* Behaviour::instantiate(const Object& original, Vec3 position) { return world().instantiate(original, position); }
void Behaviour::destroy(Object& object, float delay) { world().destroy(object, delay); }

void Behaviour::startSequence(Sequence sequence) { engine().scheduler().start(*this, std::move(sequence)); }

bool Behaviour::startSequence(const std::string& name, const MessageArg& arg) {
    const MethodEntry* m = classInfo().method(messageId(name));
    // A table entry with no start function is an ordinary method, so it counts as no sequence.
    if (!m || !m->start) {
        log().error(std::string(typeName()) + " has no sequence named " + name);
        return false;
    }
    startSequence(m->start(*this, arg));
    return true;
}

void Behaviour::stopAllSequences() { engine().scheduler().stopSequences(*this); }

void Behaviour::invoke(const std::string& method, float delay) {
    // The period 0 makes this a single call; the name is not checked against the method table
    // here.
    engine().scheduler().schedule(*this, messageId(method), delay, 0);
}

void Behaviour::invokeRepeating(const std::string& method, float delay, float period) {
    engine().scheduler().schedule(*this, messageId(method), delay, period);
}

void Behaviour::cancelInvoke(const std::string& method) { engine().scheduler().cancel(*this, messageId(method)); }
bool Behaviour::isInvoking(const std::string& method) const {
    return engine().scheduler().isScheduled(*this, messageId(method));
}

}  // namespace sp
