// Prefab expansion for scene files (the syntax is described in SceneFile.h): every object entry
// that names a prefab is replaced by the prefab's object, with the entry's changes applied, before
// the scene is read. Objects that come from a prefab carry the key kPrefabOrigin, a number that
// PrefabOrigins turns into the files it came from ("Tool.json", or "Tool.json, Button.json" for a
// prefab used inside another), so that errors can name the file.
//
// One expansion is bounded: it nests at most kMaxJsonDepth levels (objects and prefabs inside
// prefabs each count one), makes at most kMaxPrefabObjects objects and prefab instances, and
// copies at most kMaxPrefabBytes of prefab files; a file that asks for more is an error that
// says which limit it passed, so a fan-out of prefabs cannot fill the memory.
#pragma once

#include <string>
#include <vector>

#include "Fields.h"

namespace sp {

inline constexpr const char* kPrefabOrigin = "(from)";
// Far beyond any real scene: the game's largest makes 144 objects and instances from 10 KB of
// prefab files.
inline constexpr size_t kMaxPrefabObjects = 20000;
inline constexpr size_t kMaxPrefabBytes = size_t(4) << 20;

// A problem found while expanding: the object (its path and origin) and what is wrong.
struct PrefabError {
    std::string where;
    std::string what;
};

// The chains of prefab files the objects of one expanded document came from, shared: a prefab
// inside another refers to the chain it was used in instead of copying it.
class PrefabOrigins {
public:
    static constexpr size_t kNone = size_t(-1);
    // A chain: `file` used inside the chain `outer` (kNone: in the scene file itself).
    size_t add(std::string file, size_t outer);
    // The chain's files, outermost first, joined by ", "; cut with ", ..." after about `maxBytes`.
    std::string files(size_t chain, size_t maxBytes = 200) const;
    // The same for an object's kPrefabOrigin value.
    std::string filesOf(const Json& origin, size_t maxBytes = 200) const;

private:
    struct Link {
        std::string file;
        size_t outer;
    };
    std::vector<Link> links_;
};

// Expands the prefab instances in a scene document's "objects" and "templates", children
// included, in place. Prefab NAME is the file prefabDir/NAME.json, holding one object.
// Throws PrefabError at the first problem; entries it cannot make sense of are left to the reader.
PrefabOrigins expandPrefabs(Json& sceneDoc, const std::string& prefabDir);

}  // namespace sp
