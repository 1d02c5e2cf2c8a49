/*
 * Turns a scene file into detached objects, and separately lists the assets those objects would
 * ask for. readSceneDocument parses the text, expands the prefabs and bounds the nesting.
 * buildScene runs a Reader over the result, which makes the objects depth first, loads their
 * fields through FieldInfo and resolves object references at the end. AssetNameRecorder drives the
 * same field loaders on throwaway components, so listing and building share one set of field
 * rules. An error kept in the document stops both: buildScene passes it on, and the listing comes
 * out empty.
 */
#include "SceneFile.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "ClassInfo.h"
#include "DefaultAssets.h"
#include "FieldCodecs.h"
#include "JsonText.h"
#include "Log.h"
#include "Object.h"
#include "Prefabs.h"
#include "TextFile.h"
#include "World.h"

namespace sp {
namespace {

// Objects inside objects, with the prefabs expanded: as deep as one file may nest.
constexpr int kMaxNesting = kMaxJsonDepth;

// How deep the document nests, found without recursion.
int nestingDepth(const Json& doc) {
    // The document itself is level 1, so {"objects": [{}]} gives 3. The walk stops at the first
    // value past the limit, so a document that is too deep returns kMaxNesting + 1, not its true
    // depth.
    int deepest = 0;
    std::vector<std::pair<const Json*, int>> open{{&doc, 1}};
    while (!open.empty()) {
        auto [j, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        if (deepest > kMaxNesting) break;
        if (j->is_structured()) {
            for (const Json& child : *j) open.emplace_back(&child, depth + 1);
        }
    }
    return deepest;
}

// Stops the read at the first problem, carrying the complete message.
struct SceneError {
    std::string message;
};

// A reference that was read but not yet looked up, because the object it names may come later in
// the file. The handle behind target must stay at its address, and the text behind typeName alive,
// until resolveReferences has run.
struct PendingRef {
    ObjectHandle* target;
    std::string path;
    std::string where;  // object path and field, for the error
    FieldLoader::ComponentCount count;  // null for a reference to an object
    const char* typeName;
};

// Builds the objects of one document. Use a new Reader for each read: refs_ gathers references
// across all objects and is not emptied, and origins_ points at the caller's PrefabOrigins, which
// must outlive the read.
class Reader : public FieldLoader {
public:
    Reader(std::string file, std::string contentDir, World& world, const ClassRegistry& registry, AssetSource& assets)
        : file_(std::move(file)), contentDir_(std::move(contentDir)), world_(world), registry_(registry), assets_(assets) {}

    void read(const Json& doc, const PrefabOrigins& origins, SceneContent& out);
    [[noreturn]] void failFile(const std::string& what) const { throw SceneError{file_ + ": " + what}; }

    void deferReference(ObjectHandle* target, const std::string& path, ComponentCount count,
                        const char* typeName) override {
        // where_ is copied because it names the field being loaded at this moment; by the time the
        // path is looked up it names a later one.
        refs_.push_back({target, path, where_, count, typeName});
    }
    AssetSource& assets() override { return assets_; }
    std::string contentPath(const std::string& relative) override { return contentDir_ + "/" + relative; }

private:
    // Does not return, so callers go straight on to use the value they have just checked.
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw SceneError{file_ + ": " + excerpt(where, 200) + ": " + excerpt(what, 300)};
    }
    std::unique_ptr<Object> readObject(const Json& j, const std::string& parentPath, size_t index);
    void readTransform(Object& o, const Json& j, const std::string& path);
    void readComponent(Object& o, const Json& j, const std::string& path, size_t index);
    Vec3 vec3(const Json& j, const std::string& where, float defaultZ);
    float number(const Json& j, const std::string& where);
    void resolveReferences(const SceneContent& content);

    std::string file_;
    std::string contentDir_;
    World& world_;
    const ClassRegistry& registry_;
    AssetSource& assets_;
    std::vector<PendingRef> refs_;
    std::string where_;
    const PrefabOrigins* origins_ = nullptr;
};

// References are resolved after both lists are built, so a root can point to a template and a
// template to a scene object. When this throws, out may hold the objects finished so far;
// buildScene empties it.
void Reader::read(const Json& doc, const PrefabOrigins& origins, SceneContent& out) {
    origins_ = &origins;
    if (!doc.is_object()) fail("(file)", "expected a JSON object with \"objects\"");
    for (auto& [key, value] : doc.items()) {
        if (key != "objects" && key != "templates") fail("(file)", "unknown key \"" + key + "\"");
        if (!value.is_array()) fail("(file)", "\"" + key + "\" must be a list of objects");
    }
    // Must come before the lookups below: operator[] on a const json requires the key to exist.
    if (!doc.contains("objects")) fail("(file)", "missing \"objects\"");
    for (size_t i = 0; i < doc["objects"].size(); ++i) out.objects.push_back(readObject(doc["objects"][i], "", i));
    if (doc.contains("templates")) {
        for (size_t i = 0; i < doc["templates"].size(); ++i) out.templates.push_back(readObject(doc["templates"][i], "@", i));
    }
    resolveReferences(out);
}

// Makes the object, its transform and components, then its children by recursion. A failure
// throws, and the unique_ptrs along the call chain free what was built. The index serves error
// messages about an object without a usable name: the third child of Tools is "Tools#2".
std::unique_ptr<Object> Reader::readObject(const Json& j, const std::string& parentPath, size_t index) {
    std::string fallback = parentPath + "#" + std::to_string(index);
    if (!j.is_object()) fail(fallback, "expected an object");
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
        fail(fallback, "name: expected non-empty text");
    }
    std::string name = j["name"].get<std::string>();
    // The slash separates the steps of a path, so a name containing one could not be reached by a
    // reference.
    if (name.find('/') != std::string::npos) fail(fallback, "name: must not contain '/'");
    // The @ takes no slash after it: a template is "@Bubble" and its child "@Bubble/Star", while a
    // root is just "Soap".
    std::string path = parentPath.empty() || parentPath == "@" ? parentPath + name : parentPath + "/" + name;
    // Errors name the prefab files the object came from (each child carries its own).
    std::string where = path;
    if (j.contains(kPrefabOrigin)) where += " (from " + origins_->filesOf(j[kPrefabOrigin]) + ")";
    // kPrefabOrigin is accepted because expanded objects can carry it. Any other unlisted key,
    // such as a misspelt one, fails instead of being ignored.
    static const std::set<std::string> keys = {"name",  "tag",        "active",   "layer",        "position", "rotation",
                                               "scale", "components", "children", kPrefabOrigin};
    for (auto& [key, value] : j.items()) {
        if (!keys.count(key)) fail(where, "unknown key \"" + key + "\"");
    }
    auto obj = world_.createDetached(name);
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) fail(where, "tag: expected text");
        obj->setTag(j["tag"].get<std::string>());
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) fail(where, "active: expected true or false");
        obj->setActive(j["active"].get<bool>());
    }
    if (j.contains("layer")) {
        // Compared as 64 bits, so that 4294967296 is refused and does not wrap to 0 in an int. A
        // value written 3.0 is refused too, since json holds it as a float.
        if (!j["layer"].is_number_integer() || j["layer"].get<int64_t>() < 0 || j["layer"].get<int64_t>() > 31)
            fail(where, "layer: expected a whole number from 0 to 31");
        obj->setLayer(j["layer"].get<int>());
    }
    readTransform(*obj, j, where);
    if (j.contains("components")) {
        if (!j["components"].is_array()) fail(where, "components: expected a list");
        for (size_t i = 0; i < j["components"].size(); ++i) readComponent(*obj, j["components"][i], where, i);
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) fail(where, "children: expected a list");
        for (size_t i = 0; i < j["children"].size(); ++i) {
            // Passes path and not where: the prefab note in where is for messages and would
            // otherwise become part of the children's paths.
            obj->adoptChild(readObject(j["children"][i], path, i));
        }
    }
    return obj;
}

float Reader::number(const Json& j, const std::string& where) {
    try {
        // The shared check throws a FieldError, which knows nothing of the object; it is rethrown
        // as a SceneError that names the place.
        return detail::finiteFloat(j, "expected a number");
    } catch (const FieldError& e) {
        fail(where, e.what());
    }
}

// Two numbers take z from defaultZ: [2, 3] gives {2, 3, 0} as a position but {2, 3, 1} as a scale,
// so a flat scale leaves z unchanged.
Vec3 Reader::vec3(const Json& j, const std::string& where, float defaultZ) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) fail(where, "expected [x, y] or [x, y, z]");
    try {
        auto v = detail::floats(j, 2, 3, "expected numbers");
        return {v[0], v[1], v.size() > 2 ? v[2] : defaultZ};
    } catch (const FieldError& e) {
        fail(where, e.what());
    }
}

void Reader::readTransform(Object& o, const Json& j, const std::string& path) {
    if (j.contains("position")) o.setLocalPosition(vec3(j["position"], path + ": position", 0));
    if (j.contains("rotation")) {
        const Json& r = j["rotation"];
        // A bare number turns about z: 90 means the same as [0, 0, 90].
        if (r.is_number()) {
            o.setLocalEulerAngles({0, 0, number(r, path + ": rotation")});
        } else {
            o.setLocalEulerAngles(vec3(r, path + ": rotation", 0));
        }
    }
    if (j.contains("scale")) o.setLocalScale(vec3(j["scale"], path + ": scale", 1));
}

// Adds the component first and then loads its keys into it one by one. Keys that are left out keep
// the values the component was made with.
void Reader::readComponent(Object& o, const Json& j, const std::string& path, size_t index) {
    std::string where = path + ": components[" + std::to_string(index) + "]";
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) fail(where, "expected {\"type\": name, ...}");
    std::string type = j["type"].get<std::string>();
    const ClassInfo* info = registry_.find(type);
    if (!info) fail(path, "unknown component or behaviour \"" + type + "\"");
    Component* c = o.add(*info);
    for (auto& [key, value] : j.items()) {
        if (key == "type") continue;
        // Taken ahead of the field lookup, because it belongs to the component itself and not to
        // the type's fields.
        if (key == "enabled") {
            if (!value.is_boolean()) fail(path, type + ".enabled: expected true or false");
            c->setEnabled(value.get<bool>());
            continue;
        }
        const FieldInfo* field = info->field(key);
        if (!field) fail(path, type + "." + key + ": no such field");
        // Set before the load, since the loader may call deferReference, which stores this text
        // for a later error.
        where_ = path + ": " + type + "." + key;
        try {
            field->load(*c, value, *this);
        } catch (const FieldError& e) {
            fail(path, type + "." + key + ": " + e.what());
        } catch (const Json::exception& e) {
            // A loader may ask json for a type the value does not have; the library's exception
            // then becomes an error with the object and field named.
            fail(path, type + "." + key + ": " + e.what());
        }
    }
}

// Searches just the content being built, so objects of the scene now in the world cannot match.
// "@Bubble/Star" loses its @ and is looked up among the templates as "Bubble/Star"; other paths
// start from the scene's roots.
void Reader::resolveReferences(const SceneContent& content) {
    for (const PendingRef& r : refs_) {
        bool tmpl = !r.path.empty() && r.path[0] == '@';
        Object* target = tmpl ? World::findIn(content.templates, r.path.substr(1)) : World::findIn(content.objects, r.path);
        if (!target) fail(r.where, "no object \"" + excerpt(r.path) + "\" in this scene");
        // A reference to an object has no count function and passes with n = 0. A component
        // reference is refused from two matches on, because the path cannot say which one is
        // meant.
        if (size_t n = r.count ? r.count(*target) : 0; n > 1) {
            fail(r.where, "\"" + excerpt(r.path) + "\" has " + std::to_string(n) + " " + r.typeName +
                              " components: a reference means the first of them, which may not be the one meant");
        }
        *r.target = target->handle();
    }
}

// Loads a scene's field values into throwaway components, keeping only the names of the sprites,
// sounds and materials asked for.
class AssetNameRecorder final : public FieldLoader, public AssetSource {
public:
    explicit AssetNameRecorder(std::string contentDir) : contentDir_(std::move(contentDir)) {}

    // Dropped, as there are no built objects to look in, and the target goes away with the scratch
    // component.
    void deferReference(ObjectHandle*, const std::string&, ComponentCount, const char*) override {}
    // The recorder is its own asset source, so a field loader that asks for a picture, sound or
    // material ends up in the methods below.
    AssetSource& assets() override { return *this; }
    std::string contentPath(const std::string& relative) override { return contentDir_ + "/" + relative; }

    Sprite sprite(const std::string& name) override {
        // How many times its own pixel size the picture is drawn. With a default of 192 pixels a
        // unit, an object scale of 2 and a "ppu" of 96 give 2 * 192 / 96 = 4.
        float scale = drawnScale_ * Sprite{}.pixelsPerUnit / ppuOf(name);
        // names_ and scales_ run in parallel, entry i of one belonging to entry i of the other. A
        // repeated name keeps its first position and takes the larger scale, so 1.5 followed by 3
        // leaves 3.
        if (seen_.insert(name).second) {
            names_.push_back(name);
            scales_.push_back(scale);
        } else {
            // seen_ already held the name, so the search finds it and the index is in range.
            size_t at = static_cast<size_t>(std::find(names_.begin(), names_.end(), name) - names_.begin());
            scales_[at] = std::max(scales_[at], scale);
        }
        Sprite s;
        s.name = name;
        return s;
    }
    AudioClip clip(const std::string& name) override {
        // The set filters repeats while the vector keeps the order of asking, which the set alone
        // would lose.
        if (seenClips_.insert(name).second) clipNames_.push_back(name);
        return {name};
    }
    Material material(const std::string& name) override {
        if (seenMaterials_.insert(name).second) materialNames_.push_back(name);
        return {name};
    }

    // `drawnScale`: the object's scale with its parents', the larger of x and y.
    void component(const Json& j, const ClassRegistry& registry, float drawnScale) {
        const ClassInfo* info = j.is_object() && j.contains("type") && j["type"].is_string()
                                    ? registry.find(j["type"].get<std::string>())
                                    : nullptr;
        if (!info) return;
        // sprite() is handed a name and nothing else, so the scale and the component's entry are
        // left in members for it to read during the loads below.
        drawnScale_ = drawnScale;
        component_ = &j;
        std::unique_ptr<Component> scratch = info->make();
        for (auto& [key, value] : j.items()) {
            const FieldInfo* field = key == "type" || key == "enabled" ? nullptr : info->field(key);
            // Caught for each key separately: a bad value costs its own names, and the remaining
            // fields are still recorded.
            try {
                if (field) field->load(*scratch, value, *this);
            } catch (const std::exception&) {  // the scene's real read reports it
            }
        }
    }

    std::vector<std::string> names_;      // pictures
    std::vector<float> scales_;           // each picture's largest drawn scale
    std::vector<std::string> clipNames_;  // sounds
    std::vector<std::string> materialNames_;

private:
    // The "ppu" the component gives the sprite `name` ({"texture": name, "ppu": n}), else the default.
    float ppuOf(const std::string& name) const {
        if (!component_) return Sprite{}.pixelsPerUnit;
        for (const auto& [key, value] : component_->items()) {
            // A sprite given as plain text is no object and is passed over, so it ends with the
            // default.
            if (!value.is_object() || !value.contains("texture") || value["texture"] != name) continue;
            // Zero and negative values are ignored; zero would otherwise become the divisor in
            // sprite().
            if (value.contains("ppu") && value["ppu"].is_number() && value["ppu"].get<float>() > 0)
                return value["ppu"].get<float>();
        }
        return Sprite{}.pixelsPerUnit;
    }

    const Json* component_ = nullptr;
    float drawnScale_ = 1;
    std::string contentDir_;
    std::set<std::string> seen_, seenClips_, seenMaterials_;
};

}  // namespace

bool readSceneDocument(const std::string& path, const std::string& contentDir, SceneDocument& out) {
    // Clears whatever a reused document held, including an old error that would make buildScene
    // refuse it.
    out = SceneDocument();
    out.path = path;
    out.contentDir = contentDir;
    // Empties the value, which may be half expanded by then, but keeps path and contentDir. It
    // returns false so that each failing step can leave in one statement.
    auto failed = [&out](std::string error) {
        out.json = Json();
        out.origins = PrefabOrigins();
        out.error = std::move(error);
        return false;
    };
    std::string text, error;
    if (!readTextFile(path, "scene file", text, &error)) return failed(error);
    std::string problem;
    if (!parseJsonText(text, out.json, &problem)) return failed(path + ": " + problem);
    try {
        // Expands within out.json itself; the returned origins let the Reader name the prefab
        // files in its errors.
        out.origins = expandPrefabs(out.json, contentDir + "/prefabs");
    } catch (const PrefabError& e) {
        return failed(path + ": " + e.where + ": " + e.what);
    } catch (const Json::exception& e) {
        return failed(path + ": " + e.what());
    }
    // Measured again after the expansion, because files that each keep to the limit can exceed it
    // once put inside one another. It also bounds the recursion in Reader::readObject.
    if (nestingDepth(out.json) > kMaxNesting) {
        return failed(path + ": nested deeper than " + std::to_string(kMaxNesting) + " levels with its prefabs");
    }
    return true;
}

bool buildScene(const SceneDocument& document, World& world, const ClassRegistry& registry, AssetSource& assets,
                SceneContent& out, std::string* error) {
    // Passes on the error of the read, which is why readSceneFile can ignore the result of
    // readSceneDocument.
    if (!document.error.empty()) {
        if (error) *error = document.error;
        return false;
    }
    Reader reader(document.path, document.contentDir, world, registry, assets);
    try {
        reader.read(document.json, document.origins, out);
    } catch (const SceneError& e) {
        // Frees the roots finished before the problem, so the caller gets either the whole scene
        // or nothing.
        out = SceneContent();
        if (error) *error = e.message;
        return false;
    }
    return true;
}

bool readSceneFile(const std::string& path, const std::string& contentDir, World& world, const ClassRegistry& registry,
                   AssetSource& assets, SceneContent& out, std::string* error) {
    SceneDocument document;
    readSceneDocument(path, contentDir, document);
    return buildScene(document, world, registry, assets, out, error);
}

// An object's scale in the file, the larger of x and y; 1 when it has none it can take.
static float fileScale(const Json& object) {
    if (!object.contains("scale") || !object["scale"].is_array() || object["scale"].size() < 2) return 1;
    const Json& s = object["scale"];
    if (!s[0].is_number() || !s[1].is_number()) return 1;
    // The sign is dropped, since a mirrored picture needs as many pixels: [-2, 1.5] gives 2.
    float larger = std::max(std::abs(s[0].get<float>()), std::abs(s[1].get<float>()));
    // A scale that is not finite counts as 1, so it cannot spread to the children through the
    // product.
    return std::isfinite(larger) ? larger : 1;
}

namespace {

// Reads the document's fields as building it would, recording the assets they name.
void recordAssetNames(const SceneDocument& document, const ClassRegistry& registry, AssetNameRecorder& recorder) {
    const Json& doc = document.json;
    if (!document.error.empty() || !doc.is_object()) return;
    // Depth first in file order, roots before templates, as Reader::read builds them; each with
    // its parents' scale.
    std::vector<std::pair<const Json*, float>> open;
    // The last entry pushed is taken first, so both the lists and their items go on in reverse.
    // Roots A and B with template T are pushed as T, B, A and visited as A, B, T.
    for (const char* list : {"templates", "objects"}) {
        if (doc.contains(list) && doc[list].is_array())
            for (auto it = doc[list].rbegin(); it != doc[list].rend(); ++it) open.emplace_back(&*it, 1.0f);
    }
    while (!open.empty()) {
        auto [object, parentScale] = open.back();
        open.pop_back();
        if (!object->is_object()) continue;
        // Multiplying the larger sides gives an upper bound: a [3, 1] object in a [1, 2] parent
        // counts as 6, though it is drawn at 3 by 2.
        float scale = parentScale * fileScale(*object);
        if (object->contains("components") && (*object)["components"].is_array())
            for (const Json& c : (*object)["components"]) recorder.component(c, registry, scale);
        if (object->contains("children") && (*object)["children"].is_array()) {
            const Json& children = (*object)["children"];
            // Reversed for the same reason as the roots: the first child is visited next, with its
            // own children before its siblings.
            for (auto it = children.rbegin(); it != children.rend(); ++it) open.emplace_back(&*it, scale);
        }
    }
}

}  // namespace

std::vector<std::string> scenePictureNames(const SceneDocument& document, const ClassRegistry& registry,
                                           std::vector<float>* drawnScales) {
    AssetNameRecorder recorder(document.contentDir);
    recordAssetNames(document, registry, recorder);
    if (drawnScales) *drawnScales = recorder.scales_;
    return recorder.names_;
}

// A scene that cannot be read gives empty lists and no message, because recordAssetNames returns
// at once on a document with an error.
SceneAssetFiles sceneAssetFiles(const std::string& contentDir, const std::string& scene, const ClassRegistry& registry) {
    SceneDocument document;
    readSceneDocument(contentDir + "/scenes/" + scene + ".json", contentDir, document);
    AssetNameRecorder recorder(document.contentDir);
    recordAssetNames(document, registry, recorder);
    SceneAssetFiles files;
    // Keeps the recorder's order, so pictureScales[i] still belongs to pictures[i].
    for (const std::string& picture : recorder.names_) files.pictures.push_back(pictureFile(contentDir, picture));
    files.pictureScales = recorder.scales_;
    for (const std::string& clip : recorder.clipNames_) files.sounds.push_back(contentDir + "/" + soundFile(clip));
    files.materials = std::move(recorder.materialNames_);
    return files;
}

std::vector<std::string> scenePictureNames(const std::string& path, const std::string& contentDir,
                                           const ClassRegistry& registry) {
    SceneDocument document;
    readSceneDocument(path, contentDir, document);
    return scenePictureNames(document, registry);
}

std::vector<std::string> scenePictureFiles(const std::string& contentDir, const std::string& scene,
                                           const ClassRegistry& registry, std::vector<float>* drawnScales) {
    SceneAssetFiles files = sceneAssetFiles(contentDir, scene, registry);
    if (drawnScales) *drawnScales = std::move(files.pictureScales);
    // The move is written out because returning a member of a local variable would copy it.
    return std::move(files.pictures);
}

}  // namespace sp
