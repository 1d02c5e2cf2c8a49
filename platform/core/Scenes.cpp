/*
 * Keeps the build list and switches the engine from one scene to another. request() just notes the
 * wanted scene, and applyPending(), meant to run every frame, loads it once its wait is over and
 * ready_ agrees. loadNow and loadFile skip that wait. All of these loads end in replaceWith, which
 * builds the new content before clearing the world, so a scene that fails to build leaves the
 * current one in place. SceneDocuments holds documents read ahead until a load takes them.
 */
#include "Scenes.h"

#include <nlohmann/json.hpp>

#include "Engine.h"
#include "FieldCodecs.h"
#include "JsonText.h"
#include "SceneFile.h"
#include "TextFile.h"

namespace sp {
namespace {

std::string scenePath(const std::string& contentDir, const std::string& name) {
    return contentDir + "/scenes/" + name + ".json";
}

}  // namespace

SceneDocuments::SceneDocuments(std::string contentDir) : contentDir_(std::move(contentDir)) {}
// Defined here, where SceneFile.h makes SceneDocument complete: destroying the kept unique_ptrs
// needs the full type.
SceneDocuments::~SceneDocuments() = default;
SceneDocuments::SceneDocuments(SceneDocuments&&) noexcept = default;
SceneDocuments& SceneDocuments::operator=(SceneDocuments&&) noexcept = default;

// Reads the file on the first call and returns the kept document afterwards. A failed read is kept
// too, with its error inside, so asking again does not retry it.
const SceneDocument& SceneDocuments::read(const std::string& name) {
    std::unique_ptr<SceneDocument>& kept = kept_[name];
    if (!kept) {
        kept = std::make_unique<SceneDocument>();
        readSceneDocument(scenePath(contentDir_, name), contentDir_, *kept);
    }
    return *kept;
}

// Hands over the kept document, or reads the file when there is none. The entry is removed, so a
// later load of the same scene reads the file afresh.
std::unique_ptr<SceneDocument> SceneDocuments::take(const std::string& name) {
    auto it = kept_.find(name);
    if (it == kept_.end()) {
        auto document = std::make_unique<SceneDocument>();
        readSceneDocument(scenePath(contentDir_, name), contentDir_, *document);
        return document;
    }
    std::unique_ptr<SceneDocument> document = std::move(it->second);
    kept_.erase(it);
    return document;
}

// documents_ is given the member, since the parameter has been moved from by then; contentDir_
// must therefore stay declared before documents_.
Scenes::Scenes(Engine& engine, std::string contentDir)
    : engine_(engine), contentDir_(std::move(contentDir)), documents_(contentDir_) {}

bool readBuildList(const std::string& contentDir, std::vector<std::string>& names, std::string* error) {
    std::string path = contentDir + "/scenes/build.json";
    std::string text;
    if (!readTextFile(path, "build list", text, error)) return false;
    nlohmann::json j;
    std::string problem;
    if (!parseJsonText(text, j, &problem) || !j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        if (error) *error = path + ": expected {\"scenes\": [names in build order]}" + (problem.empty() ? "" : " (" + problem + ")");
        return false;
    }
    std::vector<std::string> read;
    for (auto& n : j["scenes"]) {
        if (!n.is_string()) {
            if (error) *error = path + ": scene names must be text";
            return false;
        }
        // The name becomes the path scenes/NAME.json: the same rules as a prefab's name.
        if (!detail::isContentName(n.get_ref<const std::string&>())) {
            if (error) *error = path + ": \"" + excerpt(n.get<std::string>()) + "\" is not the name of a file in scenes/";
            return false;
        }
        read.push_back(n.get<std::string>());
    }
    // Replaced once every entry has passed, so a bad list leaves the caller's names as they were.
    names = std::move(read);
    return true;
}

bool Scenes::readBuildList(std::string* error) { return sp::readBuildList(contentDir_, names_, error); }

// Gives the first position if a name is listed twice, and -1 if it is missing.
int Scenes::indexOf(const std::string& name) const {
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) return static_cast<int>(i);
    }
    return -1;
}

// Nine digits at most keep the sum within a 32-bit int. "007" gives 7, while "-1", "2a" and empty
// text give -1.
int Scenes::parseIndex(const std::string& text) {
    if (text.empty() || text.size() > 9) return -1;
    int index = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        index = index * 10 + (c - '0');
    }
    return index;
}

// Returns a reference, so an index out of range needs the static empty string to refer to.
const std::string& Scenes::nameAt(int index) const {
    static const std::string none;
    return index >= 0 && index < sceneCount() ? names_[static_cast<size_t>(index)] : none;
}

void Scenes::request(const std::string& name, bool async, int index) {
    int idx = index >= 0 ? index : indexOf(name);
    const char* mode = async ? "async" : "single";
    if (engine_.trace().enabled()) {
        engine_.trace().event("scene", {{"name", name}, {"index", idx}, {"mode", mode}, {"event", "request"}});
    }
    // An empty name means the caller's index matched no scene, so the message shows the number
    // instead.
    if (name.empty() || idx < 0) {
        engine_.log().error("Scene " + (name.empty() ? std::to_string(index) : "\"" + excerpt(name) + "\"") +
                            " is not in the build list " + contentDir_ + "/scenes/build.json");
        return;
    }
    // There is one slot: a second request before the load replaces the first.
    pending_ = name;
    pendingAsync_ = async;
    hasPending_ = true;
    // An async request lets one applyPending call pass and can load on the next; a single one can
    // load on the first.
    framesToWait_ = async ? 1 : 0;
}

void Scenes::applyPending() {
    if (!hasPending_) return;
    if (framesToWait_ > 0) {
        --framesToWait_;
        return;
    }
    if (ready_ && !ready_(pending_)) return;  // its files are on their way: asked again next frame
    // Cleared before the load, so a failed scene is not tried every frame and a request made
    // during the load is kept.
    hasPending_ = false;
    std::string error;
    if (!replaceWith(pending_, *documents_.take(pending_), &error)) engine_.log().error(error);
}

bool Scenes::loadNow(const std::string& nameOrIndex, std::string* error) {
    // Digits are read as an index first, so "3" means the scene at index 3 even if another is
    // named "3".
    int index = parseIndex(nameOrIndex);
    if (index < 0) index = indexOf(nameOrIndex);
    if (index < 0 || index >= sceneCount()) {
        if (error) *error = "no scene \"" + excerpt(nameOrIndex) + "\" in the build list " + contentDir_ + "/scenes/build.json";
        return false;
    }
    return loadNow(index, error);
}

bool Scenes::loadNow(int index, std::string* error) {
    const std::string& name = nameAt(index);
    if (name.empty()) {
        if (error) *error = "no scene " + std::to_string(index) + " in the build list " + contentDir_ + "/scenes/build.json";
        return false;
    }
    return replaceWith(name, *documents_.take(name), error);
}

bool Scenes::loadFile(const std::string& path, std::string* error) {
    SceneDocument document;
    readSceneDocument(path, contentDir_, document);
    // A failed read needs no check here, because buildScene returns the document's error. The path
    // serves as the scene's name.
    return replaceWith(path, document, error);
}

bool Scenes::replaceWith(const std::string& name, const SceneDocument& document, std::string* error) {
    SceneContent content;
    if (!buildScene(document, engine_.world(), engine_.registry(), engine_.assets(), content, error)) return false;
    World& world = engine_.world();
    world.clearForSceneLoad();
    std::vector<Object*> roots;
    // Templates are adopted first and stay out of roots, so sceneReplaced receives the scene's own
    // root objects.
    for (auto& t : content.templates) world.adopt(std::move(t), true);
    for (auto& o : content.objects) roots.push_back(world.adopt(std::move(o)));
    current_ = indexOf(name);
    currentName_ = name;
    ++loadCount_;
    readAheadOf_.clear();
    if (engine_.trace().enabled()) {
        engine_.trace().event("scene", {{"name", name},
                                        {"index", current_},
                                        {"mode", pendingAsync_ ? "async" : "single"},
                                        {"event", "loaded"}});
    }
    // Comes last, when the world and the current scene's index, name and load count already
    // describe the new scene.
    engine_.sceneReplaced(roots);
    return true;
}

}  // namespace sp
