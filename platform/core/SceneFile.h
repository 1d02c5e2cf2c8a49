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
// Only translation happens here: every value is checked against the field it fills, and the first
// problem is reported as "FILE: OBJECT PATH: FIELD: what is wrong"; nothing is half-loaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace sp {

class World;
class Object;
class ClassRegistry;
class AssetSource;

struct SceneContent {
    std::vector<std::unique_ptr<Object>> objects;
    std::vector<std::unique_ptr<Object>> templates;
};

// Builds the file's objects, detached from the world's lists (see World::adopt).
bool readSceneFile(const std::string& path, World& world, const ClassRegistry& registry, AssetSource& assets,
                   SceneContent& out, std::string* error);

}  // namespace sp
