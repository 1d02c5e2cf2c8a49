#include "InputScript.h"

#include <fstream>
#include <sstream>

#include "core/Engine.h"
#include "core/SceneDump.h"

namespace sp {
namespace {

bool parseXY(const std::string& s, float& x, float& y) {
    size_t comma = s.find(',');
    if (comma == std::string::npos) return false;
    try {
        size_t a = 0, b = 0;
        x = std::stof(s.substr(0, comma), &a);
        y = std::stof(s.substr(comma + 1), &b);
        return a == comma && b == s.size() - comma - 1;
    } catch (...) {
        return false;
    }
}

}  // namespace

bool InputScript::load(const std::string& path, std::string& error) {
    path_ = path;
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot open the input script";
        return false;
    }
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        if (size_t hash = text.find('#'); hash != std::string::npos) text.resize(hash);
        std::istringstream ls(text);
        long frame = 0;
        std::string verb;
        if (!(ls >> frame)) {
            std::string rest;
            if (std::istringstream(text) >> rest) {
                error = path + ":" + std::to_string(lineNo) + ": expected a frame number first";
                return false;
            }
            continue;  // blank line
        }
        auto bad = [&](const std::string& what) {
            error = path + ":" + std::to_string(lineNo) + ": " + what;
            return false;
        };
        if (frame < 0) return bad("frame numbers start at 0");
        if (!(ls >> verb)) return bad("expected an event after the frame number");
        ScriptEvent e;
        e.kind = ScriptEvent::Quit;
        e.line = lineNo;
        if (verb == "down" || verb == "move") {
            e.kind = verb == "down" ? ScriptEvent::Down : ScriptEvent::Move;
            if (!(ls >> e.x >> e.y)) return bad("'" + verb + "' needs X Y in pixels");
        } else if (verb == "up") {
            e.kind = ScriptEvent::Up;
        } else if (verb == "tap") {
            e.kind = ScriptEvent::Tap;
            if (!(ls >> e.name)) return bad("'tap' needs an object NAME");
        } else if (verb == "drag") {
            e.kind = ScriptEvent::Drag;
            if (!(ls >> e.name >> e.to >> e.frames) || e.frames < 1) return bad("'drag' needs NAME TO N (N >= 1)");
        } else if (verb == "dump") {
            e.kind = ScriptEvent::Dump;
            if (!(ls >> e.name)) return bad("'dump' needs an object NAME or *");
        } else if (verb == "quit") {
            e.kind = ScriptEvent::Quit;
        } else {
            return bad("unknown event '" + verb + "'");
        }
        std::string extra;
        if (ls >> extra) return bad("unexpected '" + extra + "' at the end of the line");
        events_.emplace(frame, e);
    }
    return true;
}

bool InputScript::aim(Engine& engine, const std::string& name, Vec2& screen, int line) {
    Object* o = findByNameOrPath(engine.world(), name);
    Camera* cam = engine.mainCamera();
    if (!o || !cam) {
        engine.log().error(path_ + ":" + std::to_string(line) + ": " +
                           (o ? "no main camera to aim with" : "no object named '" + name + "'"));
        return false;
    }
    screen = engine.input().worldToScreen(*cam, o->position());
    return true;
}

void InputScript::beforeFrame(long frame, Engine& engine) {
    if (auto it = planned_.find(frame); it != planned_.end()) {
        touch_ = it->second;
        planned_.erase(it);
    }
    auto range = events_.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it) {
        const ScriptEvent& e = it->second;
        Vec2 p{}, to{};
        switch (e.kind) {
            case ScriptEvent::Down:
            case ScriptEvent::Move: touch_ = {true, e.x, e.y}; break;
            case ScriptEvent::Up: touch_.held = false; break;
            case ScriptEvent::Tap:
                if (!aim(engine, e.name, p, e.line)) break;
                touch_ = {true, p.x, p.y};
                planned_[frame + 1] = {false, p.x, p.y};
                break;
            case ScriptEvent::Drag:
                if (!aim(engine, e.name, p, e.line)) break;
                if (!parseXY(e.to, to.x, to.y) && !aim(engine, e.to, to, e.line)) break;
                touch_ = {true, p.x, p.y};
                for (long k = 1; k <= e.frames; ++k) {
                    float t = static_cast<float>(k) / static_cast<float>(e.frames);
                    planned_[frame + k] = {true, p.x + (to.x - p.x) * t, p.y + (to.y - p.y) * t};
                }
                planned_[frame + e.frames + 1] = {false, to.x, to.y};
                break;
            default: break;
        }
    }
    engine.input().setTouch(touch_);
}

bool InputScript::afterFrame(long frame, Engine& engine) {
    bool quit = false;
    auto range = events_.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it) {
        const ScriptEvent& e = it->second;
        if (e.kind == ScriptEvent::Quit) quit = true;
        if (e.kind != ScriptEvent::Dump) continue;
        if (e.name == "*") {
            engine.world().forEachObject([&](Object& o) { engine.trace().event("dump", dumpObject(o)); });
        } else if (Object* o = findByNameOrPath(engine.world(), e.name)) {
            engine.trace().event("dump", dumpObject(*o));
        } else {
            engine.log().error(path_ + ":" + std::to_string(e.line) + ": no object named '" + e.name + "' to dump");
        }
    }
    return quit;
}

}  // namespace sp
