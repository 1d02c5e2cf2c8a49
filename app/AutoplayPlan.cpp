/*
 * Reads the built-in player's plan from JSON text into scenes, steps and presses, and looks steps
 * up by scene and name. Each reader is handed a value together with its place in the file, which
 * grows on the way down, and refuses a bad value by throwing. parse() catches that and turns it
 * into the caller's problem text. The new plan is built aside and replaces the held one only when
 * whole, so a failed read leaves the earlier plan as it was.
 */
#include "AutoplayPlan.h"

#include <initializer_list>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/JsonText.h"
#include "core/TextFile.h"

namespace sp {
namespace {

using Json = nlohmann::json;

// A value the plan cannot use; `what` is "KEY: problem", KEY the value's place in the file.
struct Unusable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Never returns, so a reader can use its value right after the check without an else branch.
[[noreturn]] void refuse(const std::string& where, const std::string& why) { throw Unusable(where + ": " + why); }

// An object whose keys are all among `known`.
const Json& object(const Json& j, const std::string& where, std::initializer_list<const char*> known) {
    // The kind is settled first because items() also walks an array, giving its indexes as keys.
    if (!j.is_object()) refuse(where, "expected an object, not " + jsonExcerpt(j));
    for (const auto& [key, value] : j.items()) {
        bool found = false;
        for (const char* k : known) found = found || key == k;
        if (!found) refuse(where, "unknown key \"" + key + "\"");
    }
    return j;
}

std::string text(const Json& j, const std::string& where) {
    // An empty string is refused too, since an empty target in a PlanPress means that none was
    // given.
    if (!j.is_string() || j.get_ref<const std::string&>().empty())
        refuse(where, "expected a name, not " + jsonExcerpt(j));
    return j.get<std::string>();
}

bool flag(const Json& j, const std::string& where) {
    if (!j.is_boolean()) refuse(where, "expected true or false, not " + jsonExcerpt(j));
    return j.get<bool>();
}

constexpr int kMostFrames = 60 * 3600;  // an hour: beyond any wait of a visit

// A whole number of frames from `least` to kMostFrames.
int frames(const Json& j, const std::string& where, int least = 0) {
    constexpr int kMost = kMostFrames;
    // The kind is tested before get(), whose own exception for a wrong type is not an Unusable and
    // would pass by the catch in parse(). A number written 30.0 counts as a float and is refused.
    // The range check makes the cast to int below lossless.
    if (!j.is_number_integer() || j.get<long long>() < least || j.get<long long>() > kMost)
        refuse(where, "expected a whole number of frames from " + std::to_string(least) + " to " +
                          std::to_string(kMost) + ", not " + jsonExcerpt(j));
    return static_cast<int>(j.get<long long>());
}

template <class F>
void eachOf(const Json& j, const std::string& where, F&& f) {
    if (!j.is_array()) refuse(where, "expected a list, not " + jsonExcerpt(j));
    // The index becomes part of the place, so the second press of a step is reported under
    // "Presses[1]".
    for (size_t i = 0; i < j.size(); ++i) f(j[i], where + "[" + std::to_string(i) + "]");
}

PlanPicture readPicture(const Json& j, const std::string& where) {
    object(j, where, {"Name", "At", "After"});
    PlanPicture p;
    if (!j.contains("Name")) refuse(where, "\"Name\" is missing");
    p.name = text(j["Name"], where + ".Name");
    if (j.contains("At")) p.at = frames(j["At"], where + ".At", -kMostFrames);
    if (j.contains("After")) {
        std::string after = text(j["After"], where + ".After");
        if (after != "Press" && after != "Release")
            refuse(where + ".After", "expected \"Press\" or \"Release\", not \"" + after + "\"");
        p.afterRelease = after == "Release";
    }
    // Checked once both keys are read, so their order in the file does not matter: an At of -10 is
    // fine for a press and refused for a release.
    if (p.afterRelease && p.at < 0) refuse(where + ".At", "a picture after the release cannot come before it");
    return p;
}

PlanPress readPress(const Json& j, const std::string& where) {
    object(j, where, {"Target", "Wait", "Pictures", "EndsVisit"});
    PlanPress p;
    if (j.contains("Target")) p.target = text(j["Target"], where + ".Target");
    // Left at -1 when absent, so a Wait of 0 here still overrides a step's Wait of 30.
    if (j.contains("Wait")) p.wait = frames(j["Wait"], where + ".Wait");
    if (j.contains("Pictures")) {
        // Set even for an empty list. That is how a plan asks for no pictures, while leaving the
        // key out lets Autoplay::stepSetup() add its own picture of a dragged tool.
        p.picturesGiven = true;
        eachOf(j["Pictures"], where + ".Pictures",
               [&](const Json& v, const std::string& w) { p.pictures.push_back(readPicture(v, w)); });
    }
    if (j.contains("EndsVisit")) p.endsVisit = flag(j["EndsVisit"], where + ".EndsVisit");
    return p;
}

PlanStep readStep(const Json& j, const std::string& where) {
    object(j, where, {"Wait", "Hold", "AtLeast", "Rest", "InARow", "Through", "Presses", "Then"});
    PlanStep s;
    if (j.contains("Wait")) s.wait = frames(j["Wait"], where + ".Wait");
    // At least 1, because Autoplay::stepSetup() takes only a hold above 0 as given and otherwise
    // uses its own length.
    if (j.contains("Hold")) s.hold = frames(j["Hold"], where + ".Hold", 1);
    if (j.contains("AtLeast")) s.atLeast = frames(j["AtLeast"], where + ".AtLeast");
    if (j.contains("Rest")) s.rest = frames(j["Rest"], where + ".Rest");
    if (j.contains("InARow")) s.inARow = flag(j["InARow"], where + ".InARow");
    if (j.contains("Through")) s.through = text(j["Through"], where + ".Through");
    if (j.contains("Presses"))
        eachOf(j["Presses"], where + ".Presses",
               [&](const Json& v, const std::string& w) { s.presses.push_back(readPress(v, w)); });
    if (j.contains("Then")) {
        eachOf(j["Then"], where + ".Then", [&](const Json& v, const std::string& w) {
            s.then.push_back(readPress(v, w));
            // A press in Presses can fall back on the target of its hint step, but a tap in Then
            // is made without a step, so it has nothing to fall back on.
            if (s.then.back().target.empty())
                refuse(w, "\"Target\" is missing: a tap after the presses names what it taps");
        });
    }
    return s;
}

}  // namespace

bool AutoplayPlan::read(const std::string& path, std::string* error) {
    std::string content;
    if (!readTextFile(path, "autoplay plan", content, error)) return false;
    std::string problem;
    // The problem is gathered in a local string so that the path can be put in front of it, and so
    // that a null error is allowed.
    if (parse(content, &problem)) return true;
    if (error) *error = path + ": " + problem;
    return false;
}

bool AutoplayPlan::parse(const std::string& content, std::string* problem) {
    Json j;
    if (!parseJsonText(content, j, problem)) return false;
    std::map<std::string, Scene> scenes;
    try {
        object(j, "the plan", {"scenes"});
        if (!j.contains("scenes")) refuse("the plan", "\"scenes\" is missing");
        if (!j["scenes"].is_object()) refuse("scenes", "expected an object, not " + jsonExcerpt(j["scenes"]));
        for (const auto& [name, value] : j["scenes"].items()) {
            const std::string where = "scenes." + name;
            object(value, where, {"open", "steps"});
            // The entry is made before its keys are looked at, so a scene without steps still
            // keeps its open flag.
            Scene& scene = scenes[name];
            if (value.contains("open")) scene.open = flag(value["open"], where + ".open");
            if (!value.contains("steps")) continue;
            if (!value["steps"].is_object())
                refuse(where + ".steps", "expected an object, not " + jsonExcerpt(value["steps"]));
            for (const auto& [stepName, stepValue] : value["steps"].items())
                scene.steps[stepName] = readStep(stepValue, where + ".steps." + stepName);
        }
    } catch (const Unusable& e) {
        if (problem) *problem = e.what();
        return false;
    }
    // Frees the steps of the plan held before, so pointers that step() gave out earlier are no
    // longer valid after this.
    scenes_ = std::move(scenes);
    return true;
}

// The pointer leads into scenes_ and lasts until the next successful parse() or the end of the
// plan. Autoplay keeps one in then_ across frames.
const PlanStep* AutoplayPlan::step(const std::string& scene, const std::string& name) const {
    auto s = scenes_.find(scene);
    if (s == scenes_.end()) return nullptr;
    auto found = s->second.steps.find(name);
    return found == s->second.steps.end() ? nullptr : &found->second;
}

bool AutoplayPlan::picturesOpening(const std::string& scene) const {
    auto s = scenes_.find(scene);
    return s == scenes_.end() || s->second.open;
}

}  // namespace sp
