/*
 * Turns a live object into a JSON snapshot and finds objects by path or name. dumpObject writes
 * identity, activity and transform, has addComponentState add what the components show, and then
 * gathers behaviour fields through the dump function of each field. Component state goes into the
 * same flat object as the transform, so the order of the steps decides which value stays when two
 * parts use one key.
 */
#include "SceneDump.h"

#include <nlohmann/json.hpp>

#include "Animator.h"
#include "Behaviour.h"
#include "Components.h"
#include "World.h"

namespace sp {
namespace {

nlohmann::json vec3(Vec3 v) { return {v.x, v.y, v.z}; }
nlohmann::json rgba(Rgba c) { return {c.r, c.g, c.b, c.a}; }

void addComponentState(const Object& o, nlohmann::json& j) {
    if (auto* s = o.get<SpriteRenderer>()) {
        j["sprite"] = s->sprite.empty() ? nlohmann::json(nullptr) : nlohmann::json(s->sprite.name);
        j["tint"] = rgba(s->color);
        j["sortingOrder"] = s->sortingOrder;
    }
    if (auto* t = o.get<TextLabel>()) {
        j["text"] = t->text;
        j["textColor"] = rgba(t->color);
        // The sprite's order was written first and stays: with a sprite at 5 and a label at 9 the
        // dump says 5.
        if (!j.contains("sortingOrder")) j["sortingOrder"] = t->sortingOrder;
    }
    if (auto* a = o.get<Animator>()) {
        j["animatorEnabled"] = a->enabled();
        // Made an object explicitly, since a default json value is null and an animator without
        // bools would dump that instead of {}.
        nlohmann::json bools = nlohmann::json::object();
        for (auto& [name, value] : a->bools()) bools[name] = value;
        j["animatorBools"] = bools;
    }
    // Kinds from other libraries (colliders, rigid bodies) say what they show themselves.
    for (auto& c : o.components()) {
        if (c->classInfo().dumpState) c->classInfo().dumpState(*c, j);
    }
}

}  // namespace

nlohmann::json dumpObject(const Object& o) {
    nlohmann::json j = {{"name", o.name()},
                        {"path", o.path()},
                        {"tag", o.tag()},
                        {"activeSelf", o.activeSelf()},
                        {"activeInHierarchy", o.activeInHierarchy()},
                        {"position", vec3(o.position())},
                        {"localPosition", vec3(o.localPosition())},
                        {"localEuler", vec3(o.localEulerAngles())},
                        {"localScale", vec3(o.localScale())}};
    addComponentState(o, j);
    nlohmann::json behaviours = nlohmann::json::object();
    for (auto& c : o.components()) {
        const ClassInfo& info = c->classInfo();
        if (!info.isBehaviour) continue;
        nlohmann::json fields = nlohmann::json::object();
        for (const FieldInfo& f : info.fields) fields[f.name] = f.dump(*c);
        behaviours[info.name] = fields;
    }
    // An object without behaviours gets no "behaviours" key, not an empty one.
    if (!behaviours.empty()) j["behaviours"] = behaviours;
    return j;
}

Object* findByNameOrPath(const World& world, const std::string& nameOrPath) {
    if (Object* o = world.find(nameOrPath)) return o;
    Object* found = nullptr;
    world.forEachObject([&](Object& o) {
        // The walk goes on after a match, so the test on found is what keeps the first one.
        if (!found && o.name() == nameOrPath) found = &o;
    });
    return found;
}

}  // namespace sp
