#include "PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Physics2D.h"
#include "core/Engine.h"

namespace sp {
namespace {

// Whether Box2D can make a polygon of these points: three or more that stay apart once it welds
// close ones together, not all on one line (its hull and centroid need an area).
bool enclosesArea(const std::vector<b2Vec2>& pts) {
    constexpr float kWeld = 0.5f * b2_linearSlop;
    std::vector<b2Vec2> apart;
    for (const b2Vec2& p : pts) {
        bool near = std::any_of(apart.begin(), apart.end(), [&](const b2Vec2& q) { return b2DistanceSquared(p, q) < kWeld * kWeld; });
        if (!near) apart.push_back(p);
    }
    for (size_t i = 0; i < apart.size(); ++i)
        for (size_t j = i + 1; j < apart.size(); ++j)
            for (size_t k = j + 1; k < apart.size(); ++k)
                if (std::abs(b2Cross(apart[j] - apart[i], apart[k] - apart[i])) > 1e-4f) return true;
    return false;
}

Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// The object that stands for a collider's side of a contact: its rigid body's object, else its own.
Object& contactSide(Collider2D& c) {
    for (Object* o = &c.object(); o; o = o->parent()) {
        if (o->get<Rigidbody2D>()) return *o;
    }
    return c.object();
}

Rigidbody2D* bodyFor(Collider2D& c) {
    for (Object* o = &c.object(); o; o = o->parent()) {
        if (auto* rb = o->get<Rigidbody2D>()) return rb;
    }
    return nullptr;
}

Vec2 worldScale(const Object& o) {
    Vec2 s{1, 1};
    for (const Object* p = &o; p; p = p->parent()) {
        s.x *= p->localScale().x;
        s.y *= p->localScale().y;
    }
    return {std::fabs(s.x), std::fabs(s.y)};
}

// The sprite's rectangle in local units, or a unit square.
RectF spriteRect(const Object& o) {
    if (auto* sr = o.get<SpriteRenderer>(); sr && !sr->sprite.empty()) return sr->sprite.localRect();
    return {-0.5f, -0.5f, 1, 1};
}

struct PairKey {
    b2Fixture* a;
    b2Fixture* b;
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
};

class Listener : public b2ContactListener {
public:
    std::vector<std::pair<b2Fixture*, b2Fixture*>> begun;
    void BeginContact(b2Contact* c) override { begun.emplace_back(c->GetFixtureA(), c->GetFixtureB()); }
};

constexpr int kLayerCount = 32;

// Box2D leaves a dynamic body without fixtures massless, and gravity moves a body by its mass
// times its inverse mass: such a body (a drifting effect with no collider) never moved. It gets
// the mass of 1 that a body without colliders has in the game's engine semantics.
void keepMass(b2Body* body) {
    if (body->GetType() != b2_dynamicBody || body->GetMass() > 0) return;
    b2MassData m;
    m.mass = 1;
    m.center.SetZero();
    m.I = 0;
    body->SetMassData(&m);
}

// Box2D's own filter has 16 category bits; scene layers go to 31, so each collider keeps the
// 32-bit layer bit and mask it was made with, and this filter compares those.
class LayerFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        Collider2D* ca = colliderOf(a);
        Collider2D* cb = colliderOf(b);
        return (ca->layerMask & cb->layerBit) != 0 && (cb->layerMask & ca->layerBit) != 0;
    }
};

}  // namespace

struct PhysicsWorld::Impl {
    Engine& engine;
    b2World world{b2Vec2(0, -9.81f)};
    Listener listener;
    LayerFilter filter;
    std::vector<PairKey> fresh;       // contacts that began in the current step, sorted
    std::vector<Object*> moved;       // the world's moved objects, taken at each sync
    bool synced = false;              // the first sync visits everything
    uint32_t layerMask[kLayerCount];  // bit j of layerMask[i]: layer i meets layer j

    explicit Impl(Engine& e) : engine(e) {
        world.SetContactListener(&listener);
        world.SetContactFilter(&filter);
        for (auto& m : layerMask) m = ~0u;
        // Sensors never need time-of-impact sweeps: nothing here can tunnel through a response.
        world.SetContinuousPhysics(false);
        engine.world().trackMoves();
    }

    // Teleports the body when the object's transform changed since it was last synced. Resting
    // bodies sleep (Box2D then skips them); a moved body is woken, so its contacts are updated
    // on the next step.
    static void placeBody(b2Body* body, const Object& o, Vec3& syncedPos, float& syncedRot) {
        Vec3 p = o.position();
        float rot = o.worldRotationZ();
        if (syncedPos == p && syncedRot == rot) return;
        syncedPos = p;
        syncedRot = rot;
        body->SetTransform(b2Vec2(p.x, p.y), rot * kDegToRad);
        body->SetAwake(true);
    }

    b2Body* makeBody(b2BodyType type, const Object& o) {
        b2BodyDef def;
        def.type = type;
        Vec3 p = o.position();
        def.position.Set(p.x, p.y);
        def.angle = o.worldRotationZ() * kDegToRad;
        return world.CreateBody(&def);
    }

    // The body of `rb`, made when it has none, following its object's place and active flag.
    void syncBody(Rigidbody2D& rb) {
        Object& o = rb.object();
        auto* body = static_cast<b2Body*>(rb.body);
        if (!body) {
            body = makeBody(rb.isKinematic ? b2_kinematicBody : b2_dynamicBody, o);
            rb.body = body;
            rb.syncedPosition = o.position();
            rb.syncedRotation = o.worldRotationZ();
        }
        syncBodyFields(rb, body);
        bool active = o.activeInHierarchy();
        if (body->IsEnabled() != active) body->SetEnabled(active);
        placeBody(body, o, rb.syncedPosition, rb.syncedRotation);
    }

    // What behaviours write straight into the component's fields: cheap, so checked every step.
    static void syncBodyFields(Rigidbody2D& rb, b2Body* body) {
        b2BodyType type = rb.isKinematic ? b2_kinematicBody : b2_dynamicBody;
        if (body->GetType() != type) body->SetType(type);
        if (body->GetGravityScale() != rb.gravityScale) {
            body->SetGravityScale(rb.gravityScale);
            body->SetAwake(true);  // a resting body sleeps and would not feel the new gravity
        }
        if (body->IsFixedRotation() != rb.freezeRotation) body->SetFixedRotation(rb.freezeRotation);
        keepMass(body);
    }

    void syncFields() {
        for (Component* c : engine.world().componentsOf<Rigidbody2D>()) {
            auto* rb = static_cast<Rigidbody2D*>(c);
            if (rb->body) syncBodyFields(*rb, static_cast<b2Body*>(rb->body));
        }
    }

    // Bodies first, then colliders (which may need their body), down the subtree.
    void syncSubtree(Object& o) {
        for (auto& c : o.components()) {
            if (&c->classInfo() == &ClassInfo::of<Rigidbody2D>()) syncBody(*static_cast<Rigidbody2D*>(c.get()));
        }
        for (auto& c : o.components()) {
            const ClassInfo* k = &c->classInfo();
            if (k == &ClassInfo::of<BoxCollider2D>() || k == &ClassInfo::of<CircleCollider2D>() ||
                k == &ClassInfo::of<PolygonCollider2D>()) {
                syncCollider(*static_cast<Collider2D*>(c.get()));
            }
        }
        for (size_t i = 0; i < o.childCount(); ++i) syncSubtree(*o.child(i));
    }

    void syncAll() {
        forEach<Rigidbody2D>(&Impl::syncBody);
        forEach<BoxCollider2D>(&Impl::syncColliderBox);
        forEach<CircleCollider2D>(&Impl::syncColliderCircle);
        forEach<PolygonCollider2D>(&Impl::syncColliderPolygon);
    }

    void makeShape(Collider2D& c, b2Body* body, const Object& bodyObject) {
        Object& o = c.object();
        Vec2 s = worldScale(o);
        // Offset of the collider's object within the body (zero when they are the same object).
        Vec3 rel{0, 0, 0};
        if (&o != &bodyObject) rel = bodyObject.localToWorld().inverse().apply(o.position());
        b2FixtureDef def;
        def.isSensor = true;
        def.density = 1;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        int layer = o.layer() & (kLayerCount - 1);  // the loader accepts 0..31
        c.layerBit = 1u << layer;
        c.layerMask = layerMask[layer];
        b2PolygonShape poly;
        b2CircleShape circle;
        RectF r = spriteRect(o);
        if (auto* box = dynamic_cast<BoxCollider2D*>(&c)) {
            bool autoSize = box->size.x < 0 || box->size.y < 0;
            Vec2 size = autoSize ? Vec2{r.width, r.height} : box->size;
            Vec2 centre = autoSize ? Vec2{r.x + r.width / 2, r.y + r.height / 2} : Vec2{0, 0};
            float hw = std::max(0.005f, size.x * s.x / 2), hh = std::max(0.005f, size.y * s.y / 2);
            poly.SetAsBox(hw, hh, b2Vec2(rel.x + (centre.x + c.offset.x) * s.x, rel.y + (centre.y + c.offset.y) * s.y), 0);
            def.shape = &poly;
        } else if (auto* cc = dynamic_cast<CircleCollider2D*>(&c)) {
            float radius = cc->radius >= 0 ? cc->radius : r.width / 2;
            circle.m_radius = std::max(0.005f, radius * std::max(s.x, s.y));
            circle.m_p.Set(rel.x + c.offset.x * s.x, rel.y + c.offset.y * s.y);
            def.shape = &circle;
        } else if (auto* pc = dynamic_cast<PolygonCollider2D*>(&c)) {
            std::vector<b2Vec2> pts;
            if (pc->points.size() >= 3 && pc->points.size() <= b2_maxPolygonVertices) {
                for (Vec2 p : pc->points) pts.emplace_back(rel.x + (p.x + c.offset.x) * s.x, rel.y + (p.y + c.offset.y) * s.y);
            }
            if (enclosesArea(pts)) {
                poly.Set(pts.data(), static_cast<int32>(pts.size()));
            } else {  // a degenerate outline becomes the picture's box
                float hw = std::max(0.005f, std::abs(r.width * s.x) / 2), hh = std::max(0.005f, std::abs(r.height * s.y) / 2);
                b2Vec2 centre(rel.x + (r.x + r.width / 2) * s.x, rel.y + (r.y + r.height / 2) * s.y);
                poly.SetAsBox(hw, hh, centre, 0);
            }
            def.shape = &poly;
        } else {
            return;
        }
        c.fixture = body->CreateFixture(&def);
    }

    void syncCollider(Collider2D& c) {
        Rigidbody2D* rb = bodyFor(c);
        bool wanted = c.enabled() && c.object().activeInHierarchy();
        if (!wanted) {
            dropFixture(c);
            return;
        }
        if (rb) {
            if (!rb->body) syncBody(*rb);
            if (c.staticBody) dropFixture(c);
            if (!c.fixture) makeShape(c, static_cast<b2Body*>(rb->body), rb->object());
            return;
        }
        if (!c.staticBody) {
            c.staticBody = makeBody(b2_staticBody, c.object());
            c.syncedPosition = c.object().position();
            c.syncedRotation = c.object().worldRotationZ();
        }
        placeBody(static_cast<b2Body*>(c.staticBody), c.object(), c.syncedPosition, c.syncedRotation);
        if (!c.fixture) makeShape(c, static_cast<b2Body*>(c.staticBody), c.object());
    }

    void dropFixture(Collider2D& c) {
        if (c.fixture) {
            auto* f = static_cast<b2Fixture*>(c.fixture);
            b2Body* body = f->GetBody();
            body->DestroyFixture(f);
            keepMass(body);  // its last fixture may have gone
            c.fixture = nullptr;
        }
        if (c.staticBody) {
            world.DestroyBody(static_cast<b2Body*>(c.staticBody));
            c.staticBody = nullptr;
        }
    }

    template <class T>
    void forEach(void (Impl::*fn)(T&)) {
        const auto& list = engine.world().componentsOf<T>();
        for (size_t i = 0; i < list.size(); ++i) (this->*fn)(*static_cast<T*>(list[i]));
    }
    void syncColliderBox(BoxCollider2D& c) { syncCollider(c); }
    void syncColliderCircle(CircleCollider2D& c) { syncCollider(c); }
    void syncColliderPolygon(PolygonCollider2D& c) { syncCollider(c); }

    void writeBack() {
        for (Component* comp : engine.world().componentsOf<Rigidbody2D>()) {
            auto* rb = static_cast<Rigidbody2D*>(comp);
            auto* body = static_cast<b2Body*>(rb->body);
            if (!body || body->GetType() != b2_dynamicBody || !body->IsEnabled() || !body->IsAwake()) continue;
            Object& o = rb->object();
            Vec3 p = o.position();
            b2Vec2 bp = body->GetPosition();
            Vec3 np{bp.x, bp.y, p.z};
            o.setPosition(np);
            float rot = o.worldRotationZ();
            float want = body->GetAngle() / kDegToRad;
            if (!rb->freezeRotation && want != rot) {
                Vec3 e = o.localEulerAngles();
                o.setLocalEulerAngles({e.x, e.y, e.z + (want - rot)});
            }
            rb->syncedPosition = o.position();
            rb->syncedRotation = o.worldRotationZ();
        }
        forgetWrittenBack();
    }

    // Only the bodies just written back are listed as moved now (the step runs no behaviour),
    // and their bodies are where their objects are. An object with children stays listed:
    // something under it may hold a body or collider of its own.
    void forgetWrittenBack() {
        engine.world().takeMoved(moved);
        for (Object* o : moved) {
            if (o->childCount() > 0) o->markMoved();
        }
    }

    // The sides of one contact: each collider's object, then each body's object where it differs.
    static void addSides(b2Fixture* a, b2Fixture* b, std::vector<Contact>& out) {
        Collider2D* ca = colliderOf(a);
        Collider2D* cb = colliderOf(b);
        Object& ra = contactSide(*ca);
        Object& rbo = contactSide(*cb);
        out.push_back({ca->object().handle(), rbo.handle()});
        out.push_back({cb->object().handle(), ra.handle()});
        if (&ra != &ca->object()) out.push_back({ra.handle(), rbo.handle()});
        if (&rbo != &cb->object()) out.push_back({rbo.handle(), ra.handle()});
    }
};

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::of(Engine& engine) { return dynamic_cast<PhysicsWorld*>(&engine.physics()); }

void PhysicsWorld::setGravity(Vec2 g) { impl_->world.SetGravity(b2Vec2(g.x, g.y)); }

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    a &= kLayerCount - 1;
    b &= kLayerCount - 1;
    auto set = [&](int i, int j) {
        uint32_t bit = 1u << j;
        impl_->layerMask[i] = ignore ? impl_->layerMask[i] & ~bit : impl_->layerMask[i] | bit;
    };
    set(a, b);
    set(b, a);
}

// Only the subtrees of objects that moved (or changed their active flag, parent or components)
// since the last sync are visited; the rigid bodies' fields are checked every time.
void PhysicsWorld::sync() {
    Impl& m = *impl_;
    m.engine.world().takeMoved(m.moved);
    if (!m.synced) {
        m.synced = true;
        m.syncAll();
        return;
    }
    m.syncFields();
    for (Object* o : m.moved) m.syncSubtree(*o);
}

void PhysicsWorld::step(float dt) {
    sync();
    impl_->listener.begun.clear();
    impl_->world.Step(dt, 8, 3);
    impl_->writeBack();
}

// Contacts that began in the last step get contact-begin; the others still touching get stay.
void PhysicsWorld::begunContacts(std::vector<Contact>& out) {
    out.clear();
    auto& fresh = impl_->fresh;
    fresh.clear();
    for (auto& [a, b] : impl_->listener.begun) {
        fresh.push_back({a, b});
        Impl::addSides(a, b, out);
    }
    std::sort(fresh.begin(), fresh.end());
    impl_->listener.begun.clear();
}

void PhysicsWorld::stayingContacts(std::vector<Contact>& out) {
    out.clear();
    const auto& fresh = impl_->fresh;
    for (b2Contact* c = impl_->world.GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        if (std::binary_search(fresh.begin(), fresh.end(), PairKey{c->GetFixtureA(), c->GetFixtureB()})) continue;
        Impl::addSides(c->GetFixtureA(), c->GetFixtureB(), out);
    }
}

Object* PhysicsWorld::pick(Vec2 p) {
    struct Query : b2QueryCallback {
        b2Vec2 point;
        std::vector<Collider2D*> hits;
        bool ReportFixture(b2Fixture* f) override {
            if (f->TestPoint(point)) hits.push_back(colliderOf(f));
            return true;
        }
    } q;
    q.point.Set(p.x, p.y);
    b2AABB box;
    box.lowerBound.Set(p.x - 0.001f, p.y - 0.001f);
    box.upperBound.Set(p.x + 0.001f, p.y + 0.001f);
    impl_->world.QueryAABB(&q, box);
    Collider2D* best = nullptr;
    auto order = [](Collider2D* c) {
        auto* sr = c->object().get<SpriteRenderer>();
        return sr ? sr->sortingOrder : 0;
    };
    for (Collider2D* c : q.hits) {
        if (!best) {
            best = c;
            continue;
        }
        int oc = order(c), ob = order(best);
        float zc = c->object().position().z, zb = best->object().position().z;
        if (oc > ob || (oc == ob && zc < zb) || (oc == ob && zc == zb && c->object().serial() > best->object().serial())) best = c;
    }
    return best ? &best->object() : nullptr;
}

void PhysicsWorld::colliderRemoved(Collider2D& c) { impl_->dropFixture(c); }

void PhysicsWorld::bodyRemoved(Rigidbody2D& rb) {
    auto* body = static_cast<b2Body*>(rb.body);
    if (!body) return;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) colliderOf(f)->fixture = nullptr;
    impl_->world.DestroyBody(body);
    rb.body = nullptr;
}

}  // namespace sp
