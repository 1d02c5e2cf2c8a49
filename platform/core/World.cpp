/*
 * Owns scene objects as trees of unique_ptr held in roots_, templates_ or a parent's children_,
 * with raw component pointers beside them in byClass_, behaviours_ and pendingStart_.
 * registerTree() fills those lists when a tree joins the world and destroyTree() clears its
 * entries before the memory goes, so the two must stay in step. Moved objects, scene-load
 * survivors and queued destructions are kept as handles, which give null once the object is gone.
 * destroy() only queues; flushDestroyed() does the removal.
 */
#include "World.h"

#include <algorithm>
#include <sstream>

#include "Behaviour.h"
#include "Engine.h"
#include "Time.h"

namespace sp {
namespace {

void eraseOne(std::vector<Component*>& v, Component* c) {
    auto it = std::find(v.begin(), v.end(), c);
    if (it != v.end()) v.erase(it);
}

template <class T>
void eraseValue(std::vector<T*>& v, T* p) {
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end()) v.erase(it);
}

}  // namespace

World::~World() {
    // Components go first, while every object they might look at still exists.
    while (!roots_.empty()) {
        // Taken off the list before teardown, so roots_ holds no entry for a tree that is being
        // destroyed.
        std::unique_ptr<Object> root = std::move(roots_.back());
        roots_.pop_back();
        destroyTree(std::move(root));
    }
    while (!templates_.empty()) {
        std::unique_ptr<Object> t = std::move(templates_.back());
        templates_.pop_back();
        destroyTree(std::move(t));
    }
}

std::unique_ptr<Object> World::createDetached(const std::string& name) { return std::make_unique<Object>(*this, name); }

Object* World::create(const std::string& name, Object* parent) {
    auto obj = createDetached(name);
    Object* raw = obj.get();
    if (parent) {
        raw->parent_ = parent;
        // A child of a detached parent stays outside the world too, until registerTree() marks the
        // whole tree.
        raw->inWorld_ = parent->inWorld_;
        parent->children_.push_back(std::move(obj));
    } else {
        raw->inWorld_ = true;
        roots_.push_back(std::move(obj));
    }
    return raw;
}

Object* World::adopt(std::unique_ptr<Object> root, bool asTemplate) {
    Object* raw = root.get();
    raw->template_ = asTemplate;
    (asTemplate ? templates_ : roots_).push_back(std::move(root));
    // Templates are registered like roots, so componentsOf() and behaviours() include their
    // components as well.
    registerTree(*raw);
    return raw;
}

void World::registerTree(Object& root) {
    root.inWorld_ = true;
    for (auto& c : root.components_) {
        registerComponent(*c);
        c->attached();
    }
    for (auto& child : root.children_) registerTree(*child);
}

void World::registerComponent(Component& c) {
    byClass_[&c.classInfo()].push_back(&c);
    c.object().markMoved();
    if (c.classInfo().isBehaviour) {
        auto* b = static_cast<Behaviour*>(&c);
        behaviours_.push_back(b);
        pendingStart_.push_back(b);
    }
}

void World::unregisterComponent(Component& c) {
    c.object().markMoved();
    auto it = byClass_.find(&c.classInfo());
    if (it != byClass_.end()) eraseOne(it->second, &c);
    if (c.classInfo().isBehaviour) {
        auto* b = static_cast<Behaviour*>(&c);
        eraseValue(behaviours_, b);
        eraseValue(pendingStart_, b);
        // A world can exist without an engine, and then there is no scheduler to tell.
        if (engine_) engine_->scheduler().forget(*b);
    }
}

void World::takeMoved(std::vector<Object*>& out) {
    out.clear();
    for (ObjectHandle h : moved_) {
        if (Object* o = h.get()) {
            // Clearing the flag lets the object be listed again at its next change.
            o->moved_ = false;
            out.push_back(o);
        }
    }
    moved_.clear();
}

const std::vector<Component*>& World::componentsOf(const ClassInfo& info) const {
    // One shared empty list, so a class with no entry still gets a reference that stays valid
    // after the return.
    static const std::vector<Component*> none;
    auto it = byClass_.find(&info);
    return it == byClass_.end() ? none : it->second;
}

// In place: behaviours of inactive objects and templates wait for many frames, and a frame
// checks them twice.
void World::takePendingStarts(std::vector<Behaviour*>& ready) {
    ready.clear();
    size_t waiting = 0;
    // Waiting entries slide down over the ones taken, keeping their order. With A and C active and
    // B and D not, [A, B, C, D] gives ready [A, C], leaves [B, D] at the front and shrinks the
    // list to 2.
    for (Behaviour* b : pendingStart_) {
        if (b->object().activeInHierarchy()) {
            ready.push_back(b);
        } else {
            pendingStart_[waiting++] = b;
        }
    }
    pendingStart_.resize(waiting);
}

std::unique_ptr<Object> World::detach(Object& object) {
    // The owner is the parent if there is one; template_ decides only for an object without a
    // parent. inWorld_ stays set on the detached tree, which is how destroyTree() knows to
    // unregister its components.
    std::vector<std::unique_ptr<Object>>* list =
        object.parent_ ? &object.parent_->children_ : (object.template_ ? &templates_ : &roots_);
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (it->get() == &object) {
            std::unique_ptr<Object> owned = std::move(*it);
            list->erase(it);
            object.parent_ = nullptr;
            return owned;
        }
    }
    return nullptr;
}

void World::destroyTree(std::unique_ptr<Object> root) {
    if (!root) return;
    // Children go before their parent, so a child's detaching() can still reach its ancestors. The
    // object itself is freed when `root` goes out of scope, after its components have left the raw
    // lists.
    for (auto& child : root->children_) {
        destroyTree(std::move(child));
    }
    root->children_.clear();
    // A tree that never joined the world has nothing registered, so it is just freed.
    if (root->inWorld_) {
        for (auto& c : root->components_) {
            c->detaching();
            unregisterComponent(*c);
        }
    }
}

void World::destroy(Object& object, float delay) {
    // The due time is absolute: at now_ = 10 a delay of 7.5 is stored as 17.5, and a negative
    // delay counts as 0. Queuing an object twice is harmless, because the second handle gives null
    // after the first removal.
    pendingDestroy_.push_back({object.handle(), now_ + std::max(0.0f, delay)});
    if (delay <= 0) object.destroyPending_ = true;
}

void World::flushDestroyed(double now) {
    now_ = now;
    bool anyDue = false;
    // A dead handle also counts as due, so that the pass below runs and drops it from the queue.
    for (auto& p : pendingDestroy_) anyDue = anyDue || !p.object.get() || p.at <= now + kTimeSlack;
    if (!anyDue) return;  // the usual frame: nothing to do, nothing allocated
    std::vector<ObjectHandle> due;
    std::vector<PendingDestroy> later;
    for (auto& p : pendingDestroy_) {
        if (!p.object.get()) continue;
        if (p.at <= now + kTimeSlack) {
            due.push_back(p.object);
        } else {
            later.push_back(p);
        }
    }
    // Replaced before anything is torn down, so a destroy() called from detaching() lands in the
    // new queue and waits for the next flush.
    pendingDestroy_ = std::move(later);
    for (ObjectHandle& h : due) {
        Object* o = h.get();
        if (!o) continue;  // already gone with a parent
        destroyTree(detach(*o));
    }
}

void World::clearForSceneLoad() {
    std::vector<std::unique_ptr<Object>> keep;
    std::vector<std::unique_ptr<Object>> doomed;
    for (auto& r : roots_) {
        (survivesLoad(*r) ? keep : doomed).push_back(std::move(r));
    }
    // Survivors are back in roots_ and templates_ is empty before teardown starts, so a lookup
    // made from detaching() finds none of the doomed trees.
    roots_ = std::move(keep);
    for (auto& t : templates_) doomed.push_back(std::move(t));
    templates_.clear();
    for (auto& d : doomed) destroyTree(std::move(d));
    survivors_.erase(std::remove_if(survivors_.begin(), survivors_.end(), [](const ObjectHandle& h) { return !h.get(); }),
                     survivors_.end());
}

void World::dontDestroyOnLoad(Object& object) {
    // Scene loading checks roots alone, so the mark goes to the topmost ancestor: marking C in
    // A/B/C keeps all of A.
    Object* root = &object;
    while (root->parent_) root = root->parent_;
    if (!survivesLoad(*root)) survivors_.push_back(root->handle());
}

bool World::survivesLoad(const Object& object) const {
    for (auto& h : survivors_) {
        if (h.get() == &object) return true;
    }
    return false;
}

Object* World::findIn(const std::vector<std::unique_ptr<Object>>& roots, const std::string& path) {
    std::stringstream ss(path);
    std::string part;
    Object* cur = nullptr;
    bool first = true;
    // An empty path never enters the loop and gives null, while a trailing slash adds no segment,
    // so "A/" finds A. Among roots of the same name the first one wins.
    while (std::getline(ss, part, '/')) {
        if (first) {
            for (auto& r : roots) {
                if (r->name() == part) {
                    cur = r.get();
                    break;
                }
            }
            first = false;
        } else {
            cur = cur ? cur->findChild(part) : nullptr;
        }
        if (!cur) return nullptr;
    }
    return cur;
}

Object* World::find(const std::string& path) const {
    bool tmpl = !path.empty() && path[0] == '@';
    return tmpl ? findIn(templates_, path.substr(1)) : findIn(roots_, path);
}

void World::forEachObject(const std::function<void(Object&)>& fn, bool includeTemplates) const {
    std::function<void(Object&)> walk = [&](Object& o) {
        fn(o);
        // Counts are read again at each step and objects are reached by index, so `fn` may append
        // objects during the walk; those added behind the current position are visited too.
        for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i));
    };
    for (size_t i = 0; i < roots_.size(); ++i) walk(*roots_[i]);
    if (includeTemplates) {
        for (size_t i = 0; i < templates_.size(); ++i) walk(*templates_[i]);
    }
}

std::vector<Object*> World::findAllWithTag(const std::string& tag) const {
    std::vector<Object*> out;
    forEachObject([&](Object& o) {
        if (o.tag() == tag && o.activeInHierarchy()) out.push_back(&o);
    });
    return out;
}

std::unique_ptr<Object> World::cloneTree(const Object& original, CloneMap& map) {
    auto copy = createDetached(original.name());
    copy->tag_ = original.tag_;
    copy->layer_ = original.layer_;
    copy->activeSelf_ = original.activeSelf_;
    copy->localPosition_ = original.localPosition_;
    copy->localEuler_ = original.localEuler_;
    copy->localScale_ = original.localScale_;
    // The map must cover the whole tree before copyComponents() starts, because copyFields()
    // receives it for every component and may meet an object from any branch. template_ is not
    // copied, so a clone of a template is an ordinary object.
    map[&original] = copy.get();
    for (auto& child : original.children_) {
        auto c = cloneTree(*child, map);
        c->parent_ = copy.get();
        copy->children_.push_back(std::move(c));
    }
    return copy;
}

void World::copyComponents(const Object& original, CloneMap& map) {
    Object* copy = map.at(&original);
    for (auto& c : original.components_) {
        Component* made = copy->add(c->classInfo());
        made->setEnabled(c->enabled());
        c->classInfo().copyFields(*c, *made, &map);
    }
    for (auto& child : original.children_) copyComponents(*child, map);
}

Object* World::instantiate(const Object& original, Vec3 position, Object* parent) {
    CloneMap map;
    std::unique_ptr<Object> copy = cloneTree(original, map);
    copyComponents(original, map);
    // Only the root loses its rotation; the children keep their local angles.
    copy->localEuler_ = {0, 0, 0};
    Object* raw = copy.get();
    if (parent) {
        // In the world only under a parent that is: then marked first, registered after.
        raw->parent_ = parent;
        raw->inWorld_ = parent->inWorld_;
        parent->children_.push_back(std::move(copy));
        if (raw->inWorld_) registerTree(*raw);
    } else {
        adopt(std::move(copy));
    }
    // Set after the parent link, since `position` is in world space. Components have had
    // attached() called by then, when the root still had the original's local position.
    raw->setPosition(position);
    if (engine_) engine_->objectsCreated(*raw);
    return raw;
}

}  // namespace sp
