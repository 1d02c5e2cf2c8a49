/*
 * Reads a text script into a table of events keyed by frame, then plays it against the engine
 * frame by frame. Parsing checks the whole script first, so a malformed line leaves no events to
 * play; names are looked up only when their frame comes, in the world as it stands then. Before a
 * frame, a running drag, a pending tap release and the frame's events update one shared touch,
 * which goes to the input; after it, dumps are written and a quit is reported. Lookups match the
 * frame number exactly, so the caller has to pass every frame, in order, to both calls.
 */
#include "InputScript.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/Engine.h"
#include "core/Log.h"
#include "core/SceneDump.h"
#include "core/TextFile.h"

namespace sp {
namespace {

// Takes the whole token or nothing: 12x, an empty token and a value too large for long all fail
// and leave `out` alone. A minus sign passes, so callers check the range themselves.
bool parseWhole(const std::string& s, long& out) {
    if (s.empty() || s[0] == '+' || s[0] == ' ') return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno || *end) return false;
    out = v;
    return true;
}

bool parseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(s.c_str(), &end);
    // strtof reads inf and nan as numbers, so isfinite turns them down; `*end` catches trailing
    // text such as 3px.
    if (errno || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Splits at the first comma, so 10,20,30 fails on its second half, 20,30. `x` may already be
// written when `y` fails.
bool parseXY(const std::string& s, float& x, float& y) {
    size_t comma = s.find(',');
    return comma != std::string::npos && parseFloat(s.substr(0, comma), x) && parseFloat(s.substr(comma + 1), y);
}

// The event after the frame number, or an error text.
std::string parseEvent(std::istringstream& ls, ScriptEvent& e) {
    std::string verb, a, b, n;
    if (!(ls >> verb)) return "expected an event after the frame number";
    if (verb == "down" || verb == "move") {
        e.kind = verb == "down" ? ScriptEvent::Down : ScriptEvent::Move;
        if (!(ls >> a >> b) || !parseFloat(a, e.x) || !parseFloat(b, e.y)) return "'" + verb + "' needs X Y in pixels";
    } else if (verb == "up") {
        e.kind = ScriptEvent::Up;
    } else if (verb == "tap") {
        e.kind = ScriptEvent::Tap;
        if (!(ls >> e.name)) return "'tap' needs an object NAME";
    } else if (verb == "drag") {
        e.kind = ScriptEvent::Drag;
        if (!(ls >> e.name >> e.to >> n) || !parseWhole(n, e.frames) || e.frames < 1 || e.frames > kMaxScriptFrame)
            return "'drag' needs NAME TO N (N from 1 to " + std::to_string(kMaxScriptFrame) + ")";
        float x = 0, y = 0;
        // A TO with a comma counts as coordinates and is checked at load; without one it is taken
        // for a name, looked up when the drag starts.
        if (e.to.find(',') != std::string::npos && !parseXY(e.to, x, y)) return "'drag' TO '" + excerpt(e.to) + "' is not X,Y in pixels";
    } else if (verb == "dump") {
        e.kind = ScriptEvent::Dump;
        if (!(ls >> e.name)) return "'dump' needs an object NAME or *";
    } else if (verb == "quit") {
        e.kind = ScriptEvent::Quit;
    } else {
        return "unknown event '" + excerpt(verb) + "'";
    }
    std::string extra;
    if (ls >> extra) return "unexpected '" + excerpt(extra) + "' at the end of the line";
    return "";
}

}  // namespace

bool InputScript::load(const std::string& path, std::string& error) {
    std::string text;
    if (!readTextFile(path, "input script", text, &error)) return false;
    return parse(text, path, error);
}

bool InputScript::parse(const std::string& text, const std::string& path, std::string& error) {
    path_ = path;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are dropped, so messages give the line's true
        // place in the text.
        ++lineNo;
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream ls(line);
        std::string first;
        if (!(ls >> first)) continue;  // blank line
        auto bad = [&](const std::string& what) {
            error = excerpt(path, 200) + ":" + std::to_string(lineNo) + ": " + what;
            events_.clear();
            return false;
        };
        long frame = 0;
        if (!parseWhole(first, frame)) return bad("expected a frame number first, got '" + excerpt(first) + "'");
        if (frame < 0 || frame > kMaxScriptFrame) return bad("frame numbers go from 0 to " + std::to_string(kMaxScriptFrame));
        ScriptEvent e;
        e.line = lineNo;
        std::string problem = parseEvent(ls, e);
        if (!problem.empty()) return bad(problem);
        // A multimap keeps equal keys in insertion order, so events of one frame run in script
        // order, while the frames themselves may be listed in any order.
        events_.emplace(frame, e);
    }
    return true;
}

bool InputScript::aim(Engine& engine, const std::string& name, Vec2& screen, int line) {
    Object* o = findByNameOrPath(engine.world(), name);
    Camera* cam = engine.mainCamera();
    if (!o || !cam) {
        ++failed_;
        engine.log().error(path_ + ":" + std::to_string(line) + ": " +
                           (o ? "no main camera to aim with" : "no object named '" + excerpt(name) + "'"));
        return false;
    }
    screen = engine.input().worldToScreen(*cam, o->position());
    return true;
}

// Works out the point from the start frame each time, so rounding does not build up. With start 10
// and 4 frames, frame 12 is halfway, 14 is at the end point and 15 lifts the finger. The press on
// frame 10 itself comes from beforeFrame.
void InputScript::advanceDrag(long frame) {
    if (!drag_.active || frame <= drag_.start) return;
    long k = frame - drag_.start;
    if (k > drag_.frames) {
        touch_ = {false, drag_.to.x, drag_.to.y};  // released the frame after it arrived
        drag_.active = false;
        return;
    }
    // Divided as doubles because float cannot hold every count up to kMaxScriptFrame exactly.
    float t = static_cast<float>(static_cast<double>(k) / static_cast<double>(drag_.frames));
    touch_ = {true, drag_.from.x + (drag_.to.x - drag_.from.x) * t, drag_.from.y + (drag_.to.y - drag_.from.y) * t};
}

void InputScript::beforeFrame(long frame, Engine& engine) {
    advanceDrag(frame);
    // Done before the frame's events, so a press scripted on the frame where a tap lifts wins over
    // the lift.
    if (auto it = releases_.find(frame); it != releases_.end()) {
        touch_ = it->second;
        releases_.erase(it);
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
                releases_[frame + 1] = {false, p.x, p.y};
                break;
            case ScriptEvent::Drag:
                if (!aim(engine, e.name, p, e.line)) break;
                // Coordinates are tried first, then a name. If either end cannot be aimed at, the
                // drag is not started and the touch stays as it was.
                if (!parseXY(e.to, to.x, to.y) && !aim(engine, e.to, to, e.line)) break;
                touch_ = {true, p.x, p.y};
                drag_ = {true, frame, e.frames, p, to};
                break;
            // Dump and Quit wait for afterFrame.
            default: break;
        }
    }
    // Sent on every frame, with or without events, so a finger put down stays held until something
    // lifts it.
    engine.input().setTouch(touch_);
}

bool InputScript::afterFrame(long frame, Engine& engine) {
    bool quit = false;
    auto range = events_.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it) {
        const ScriptEvent& e = it->second;
        // The loop goes on after a quit, so a dump listed later for the same frame is still
        // written.
        if (e.kind == ScriptEvent::Quit) quit = true;
        if (e.kind != ScriptEvent::Dump) continue;
        if (e.name == "*") {
            engine.world().forEachObject([&](Object& o) { engine.trace().event("dump", dumpObject(o)); });
        } else if (Object* o = findByNameOrPath(engine.world(), e.name)) {
            engine.trace().event("dump", dumpObject(*o));
        } else {
            ++failed_;
            engine.log().error(path_ + ":" + std::to_string(e.line) + ": no object named '" + excerpt(e.name) + "' to dump");
        }
    }
    return quit;
}

}  // namespace sp
