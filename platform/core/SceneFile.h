// Reading scene files. A scene file is JSON:
//
//   { "objects":   [ OBJECT, ... ],          the scene's root objects
//     "templates": [ OBJECT, ... ] }         objects only ever cloned, referred to as "@Name"
//   OBJECT = { "name": "Soap", "tag": "", "active": true, "layer": 0,
//              "position": [x, y, z], "rotation": z or [x, y, z], "scale": [x, y(, z)],
//              "components": [ { "type": "SpriteRenderer", "sprite": "soap", ... }, ... ],
//              "children": [ OBJECT, ... ] }
//
// Component entries hold the type name, an optional "enabled", and values for the type's fields
// (see Fields.h for the value forms). An object reference is a path from the scene's roots
// ("Tools/Soap"), a template path ("@Bubble", "@Bubble/Star"), or null.
//
// Prefabs. Any OBJECT (a root, a child, a template) may instead name a prefab, a file
// content/prefabs/NAME.json holding one OBJECT, and say what differs:
//
//   prefabs/BathTool.json:  { "name": "BathTool", "scale": [0.85, 0.85, 1],
//                             "components": [
//                               { "type": "SpriteRenderer", "sortingOrder": 20 },
//                               { "type": "BoxCollider2D", "enabled": false },
//                               { "type": "ToolButton", "OnClick": "BathManager", "Draggable": true } ] }
//   in a scene:             { "prefab": "BathTool", "name": "Dryer", "position": [2, -4.1, 0],
//                             "SpriteRenderer.sprite": "dryer", "ToolButton.buttonType": "Dryer",
//                             "children": [ { "prefab": "Puff", "name": "Smoke" } ],
//                             "Smoke/position": [-1.25, 0.12], "Smoke/SpriteRenderer.sprite": "smoke" }
//
//   "name", "tag", "active", "layer", "position", "rotation", "scale"   replace the prefab's
//   "components", "children"          are added after the prefab's own
//   "Type.field": value               sets a field (or "enabled") of the object's one Type component
//   "Child/Type.field", "Child/key"   the same on a child, or grandchild ("A/B/..."), by name
// A prefab may itself name a prefab and change it the same way; a prefab that contains itself,
// however deep, is an error, and so is a scene whose prefabs nest deeper than 256 levels, make
// more than 20000 objects or copy more than 4 MB of prefab files (see Prefabs.h). Every file is
// refused if it nests values deeper than 256 levels (JsonText.h). References inside a prefab are scene paths like any other, read
// after the expansion, so "@Star" in the Star prefab means the template named Star.
//
// Only translation happens here: prefabs are expanded first, then every value is checked against
// the field it fills, and the first problem is reported as "FILE: OBJECT PATH: FIELD: what is
// wrong", with the prefab files an object came from after its path
// ("Sudhollow.json: Tools/Towel (from Tool.json): ToolButton.buttonType: ..."); nothing is
// half-loaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Prefabs.h"

namespace sp {

class World;
class Object;
class ClassRegistry;
class AssetSource;

struct SceneContent {
    std::vector<std::unique_ptr<Object>> objects;
    std::vector<std::unique_ptr<Object>> templates;
};

// A scene file read once: its text parsed and its prefabs expanded, what listing its pictures
// ahead and building it both start from. `error` holds the first problem of the read (the file
// missing or unreadable, broken JSON, a prefab, the nesting), with the file named; the value is
// then empty. Problems of the values themselves are found by buildScene.
struct SceneDocument {
    std::string path;
    std::string contentDir;
    Json json;
    PrefabOrigins origins;
    std::string error;
};

// Reads and expands the file (prefabs from contentDir/prefabs); false with `out.error` set.
bool readSceneDocument(const std::string& path, const std::string& contentDir, SceneDocument& out);

// Builds the document's objects, detached from the world's lists (see World::adopt); shared
// animator controllers are read from contentDir/animators. False with `error` set, for the
// document's own error too; nothing is half-built.
bool buildScene(const SceneDocument& document, World& world, const ClassRegistry& registry, AssetSource& assets,
                SceneContent& out, std::string* error);

// readSceneDocument and buildScene in one.
bool readSceneFile(const std::string& path, const std::string& contentDir, World& world, const ClassRegistry& registry,
                   AssetSource& assets, SceneContent& out, std::string* error);

// The pictures ("soap" for textures/soap.webp) that building the document would ask the assets
// for, each once, in the order asked: for reading them ahead of the scene. Nothing is made and
// nothing reported: a document with an error, or a value its field does not take, gives fewer
// names (buildScene says what is wrong). `drawnScales`, when given, gets for each picture how
// much larger than its own pixel size (192 pixels a unit, or its sprite's "ppu") the document
// places it at most: its objects' scales with their parents' (what behaviours and animations do
// to them later is not seen).
std::vector<std::string> scenePictureNames(const SceneDocument& document, const ClassRegistry& registry,
                                           std::vector<float>* drawnScales = nullptr);
// The same for the file at `path`, read here.
std::vector<std::string> scenePictureNames(const std::string& path, const std::string& contentDir,
                                           const ClassRegistry& registry);
// The same for build scene `scene`, as files relative to the content folder (pictureFile).
std::vector<std::string> scenePictureFiles(const std::string& contentDir, const std::string& scene,
                                           const ClassRegistry& registry, std::vector<float>* drawnScales = nullptr);
// The pictures (as scenePictureFiles, with their drawn scales), the sounds
// (contentDir + "/sounds/NAME.ogg") and the materials (by name) that building scene `scene` would
// ask the assets for, from one read of its file: for reading them ahead of the scene.
struct SceneAssetFiles {
    std::vector<std::string> pictures, sounds, materials;
    std::vector<float> pictureScales;
};
SceneAssetFiles sceneAssetFiles(const std::string& contentDir, const std::string& scene, const ClassRegistry& registry);

}  // namespace sp
