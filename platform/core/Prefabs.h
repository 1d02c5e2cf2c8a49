// Prefab expansion for scene files (the syntax is described in SceneFile.h): every object entry
// that names a prefab is replaced by the prefab's object, with the entry's changes applied, before
// the scene is read. Objects that come from a prefab carry the key kPrefabOrigin ("Tool.json", or
// "Tool.json, Button.json" for a prefab used inside another), so that errors can name the file.
#pragma once

#include <string>

#include "Fields.h"

namespace sp {

inline constexpr const char* kPrefabOrigin = "(from)";

// A problem found while expanding: the object (its path and origin) and what is wrong.
struct PrefabError {
    std::string where;
    std::string what;
};

// Expands the prefab instances in a scene document's "objects" and "templates", children
// included, in place. Prefab NAME is the file prefabDir/NAME.json, holding one object.
// Throws PrefabError at the first problem; entries it cannot make sense of are left to the reader.
void expandPrefabs(Json& sceneDoc, const std::string& prefabDir);

}  // namespace sp
