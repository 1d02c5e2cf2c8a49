/*
 * Replaces each entry that names a prefab with a copy of that prefab's object, working depth first
 * through the document's lists. One expander serves the whole document, so the file cache, the
 * counters behind the limits and the record of file chains are shared by both lists. For an
 * instance the order is fixed: copy the prefab, expand the copy, then apply the instance's own
 * keys, so that changes can reach children brought in by nested prefabs. The first problem throws,
 * which can leave the document partly expanded.
 */
#include "Prefabs.h"

#include <algorithm>
#include <map>
#include <vector>

#include "FieldCodecs.h"
#include "JsonText.h"
#include "Log.h"
#include "TextFile.h"

namespace sp {
namespace {

bool isObjectKey(const std::string& key) {
    static const char* const keys[] = {"name", "tag", "active", "layer", "position", "rotation", "scale"};
    return std::any_of(std::begin(keys), std::end(keys), [&](const char* k) { return key == k; });
}

// The templates' root "@" is joined without a slash, giving "@Tool" and then "@Tool/Button".
std::string childPath(const std::string& parent, const std::string& name) {
    return parent.empty() || parent == "@" ? parent + name : parent + "/" + name;
}

// The name an entry will have, for paths in errors (the reader checks it properly).
std::string nameOf(const Json& entry, size_t index) {
    // Without a name, the last part of the prefab's name serves: "ui/Button" gives "Button". An
    // entry with neither becomes "#3", from its index.
    for (const char* key : {"name", "prefab"}) {
        auto it = entry.find(key);
        if (it != entry.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
            const std::string& s = it->get_ref<const std::string&>();
            return s.substr(s.rfind('/') + 1);
        }
    }
    return "#" + std::to_string(index);
}

class Expander {
public:
    explicit Expander(std::string dir) : dir_(std::move(dir)) {}

    // Expands `entry`, written in the chain of files `origin` (kNone: the scene file itself),
    // `depth` levels of objects and prefabs below the document's lists, in place.
    void expand(Json& entry, const std::string& parentPath, size_t index, size_t origin, int depth) {
        if (!entry.is_object()) return;
        std::string path = childPath(parentPath, nameOf(entry, index));
        // The key is reserved for the mark set below. Each entry must therefore be expanded only
        // once, as a second pass would be refused here.
        if (entry.contains(kPrefabOrigin)) fail(where(path, origin), std::string("unknown key \"") + kPrefabOrigin + "\"");
        if (depth > kMaxJsonDepth)
            fail(where(path, origin), "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels with its prefabs");
        // An instance counts twice, once for its entry and once for the object expanded in its
        // place.
        if (++made_ > kMaxPrefabObjects)
            fail(where(path, origin), "more than " + std::to_string(kMaxPrefabObjects) + " objects and prefab instances");
        if (!entry.contains("prefab")) {
            if (origin != PrefabOrigins::kNone) entry[kPrefabOrigin] = origin;
            expandChildren(entry, path, origin, depth);
            return;
        }
        // This also checks that "prefab" is a string, which the get_ref below relies on.
        Json object = instantiate(entry, path, origin);
        // The instance's name goes in before the expansion, so errors inside the prefab already
        // show the final path.
        if (entry.contains("name")) object["name"] = entry["name"];
        path = childPath(parentPath, nameOf(object, index));
        const std::string& name = entry["prefab"].get_ref<const std::string&>();
        size_t inner = origins_.add(name + ".json", origin);
        chain_.push_back(name);
        expand(object, parentPath, index, inner, depth + 1);
        // The chain covers only what the prefab's own file holds. Children added by the instance
        // are expanded after this, so they may use the same prefab again without counting as a
        // cycle.
        chain_.pop_back();
        applyChanges(object, entry, path, origin, depth);
        entry = std::move(object);
    }

    PrefabOrigins takeOrigins() { return std::move(origins_); }

private:
    [[noreturn]] static void fail(const std::string& where, const std::string& what) { throw PrefabError{where, what}; }

    std::string where(const std::string& path, size_t origin) const {
        return origin == PrefabOrigins::kNone ? path : path + " (from " + origins_.files(origin) + ")";
    }

    void expandChildren(Json& entry, const std::string& path, size_t origin, int depth) {
        auto children = entry.find("children");
        if (children == entry.end() || !children->is_array()) return;
        for (size_t i = 0; i < children->size(); ++i) expand((*children)[i], path, i, origin, depth + 1);
    }

    // A copy of the prefab the entry names, checked against prefabs that contain themselves.
    Json instantiate(const Json& entry, const std::string& path, size_t origin) {
        const Json& p = entry["prefab"];
        if (!p.is_string() || !detail::isContentName(p.get_ref<const std::string&>()))
            fail(where(path, origin), "prefab: expected the name of a file in prefabs/");
        const std::string& name = p.get_ref<const std::string&>();
        // With "A" and "B" being expanded, meeting "A" again is refused and reported as "A -> B ->
        // A".
        if (std::find(chain_.begin(), chain_.end(), name) != chain_.end())
            fail(where(path, origin), "prefab \"" + name + "\" contains itself: " + cycle(name));
        const Prefab& found = prefab(name, where(path, origin));
        // Counted for every instance, even when the file comes from the cache, because each one
        // makes a new copy.
        copied_ += found.bytes;
        if (copied_ > kMaxPrefabBytes)
            fail(where(path, origin), "copies more than " + std::to_string(kMaxPrefabBytes >> 20) + " MB of prefab files");
        return found.object;
    }

    std::string cycle(const std::string& name) const {
        std::string out;
        for (const std::string& n : chain_) out += n + " -> ";
        return excerpt(out + name, 300);
    }

    struct Prefab {
        Json object;
        size_t bytes;  // of its file
    };

    // The returned reference stays valid while further files are cached, since std::map does not
    // move its elements.
    const Prefab& prefab(const std::string& name, const std::string& where) {
        auto cached = cache_.find(name);
        if (cached != cache_.end()) return cached->second;
        std::string file = dir_ + "/" + name + ".json";
        std::string text, error;
        if (!readTextFile(file, "prefab", text, &error)) fail(where, "prefab \"" + name + "\": " + error);
        Json j;
        if (!parseJsonText(text, j, &error)) fail(where, file + ": " + error);
        if (!j.is_object()) fail(where, file + ": expected one object");
        return cache_.emplace(name, Prefab{std::move(j), text.size()}).first->second;
    }

    // The entry's own keys on the prefab's object: object keys replace, components and children
    // are added, and then "[CHILD/...]Type.field" and "CHILD/.../key" change what is there.
    void applyChanges(Json& object, const Json& entry, const std::string& path, size_t origin, int depth) {
        // The object's own mark is used, not `origin`, so the message also names the prefab files
        // the object came through.
        std::string here = path + " (from " + origins_.filesOf(object[kPrefabOrigin]) + ")";
        // Two passes, so that a dotted or slashed key can change a component or child added by the
        // same entry, whatever order the keys come in.
        for (auto& [key, value] : entry.items()) {
            if (key == "prefab" || key.find_first_of("./") != std::string::npos) continue;
            if (isObjectKey(key)) {
                object[key] = value;
            } else if (key == "components" || key == "children") {
                if (!value.is_array()) fail(here, key + ": expected a list");
                Json& list = object[key];
                // Indexing a missing key creates a null, which becomes an empty list here; any
                // other non-list in the prefab is an error.
                if (list.is_null()) list = Json::array();
                if (!list.is_array()) fail(here, key + ": expected a list in the prefab");
                for (const Json& item : value) {
                    list.push_back(item);
                    // Only the added child is expanded, as the prefab's own children already are.
                    // It takes the entry's `origin` because it was written in that file, not in
                    // the prefab.
                    if (key == "children") expand(list.back(), path, list.size() - 1, origin, depth + 1);
                }
            } else {
                fail(here, "unknown key \"" + key + "\"");
            }
        }
        for (auto& [key, value] : entry.items()) {
            if (key.find_first_of("./") != std::string::npos) change(object, key, value, here);
        }
    }

    // Walks down the children named before the last slash, then sets one value.
    // "Panel/Button/Image.color" goes to Panel, then Button, and sets `color` on its Image
    // component.
    static void change(Json& object, const std::string& key, const Json& value, const std::string& here) {
        size_t slash = key.rfind('/');
        Json* target = &object;
        size_t begin = 0;
        while (slash != std::string::npos && begin <= slash) {
            size_t end = key.find('/', begin);
            std::string name = key.substr(begin, end - begin);
            target = child(*target, name);
            if (!target) fail(here, key + ": no child \"" + name + "\"");
            begin = end + 1;
        }
        std::string rest = key.substr(slash == std::string::npos ? 0 : slash + 1);
        // Only the part after the last slash is split, so child names may contain dots; the first
        // dot ends the type, and later ones stay in the field name.
        size_t dot = rest.find('.');
        if (dot == std::string::npos) {
            if (!isObjectKey(rest)) fail(here, key + ": expected CHILD/key or [CHILD/]Type.field");
            (*target)[rest] = value;
            return;
        }
        std::string type = rest.substr(0, dot), field = rest.substr(dot + 1);
        // "type" is refused as a field because it is what identifies the component.
        if (type.empty() || field.empty() || field == "type") fail(here, key + ": expected [CHILD/]Type.field");
        component(*target, type, key, here)[field] = value;
    }

    static Json* child(Json& object, const std::string& name) {
        auto children = object.find("children");
        if (children == object.end() || !children->is_array()) return nullptr;
        for (Json& c : *children) {
            // The first child of that name is taken, unlike components, where a second match is an
            // error.
            if (c.is_object() && c.value("name", std::string()) == name) return &c;
        }
        return nullptr;
    }

    static Json& component(Json& object, const std::string& type, const std::string& key, const std::string& here) {
        Json* found = nullptr;
        auto components = object.find("components");
        if (components != object.end() && components->is_array()) {
            for (Json& c : *components) {
                if (!c.is_object() || c.value("type", std::string()) != type) continue;
                if (found) fail(here, key + ": more than one " + type + " component");
                found = &c;
            }
        }
        if (!found) fail(here, key + ": no " + type + " component");
        return *found;
    }

    std::string dir_;
    // Files as parsed, before expansion; each instance works on its own copy, so these stay
    // unchanged.
    std::map<std::string, Prefab> cache_;
    std::vector<std::string> chain_;  // the prefabs being expanded, outermost first
    PrefabOrigins origins_;
    size_t made_ = 0;    // objects and prefab instances so far
    size_t copied_ = 0;  // bytes of prefab files instantiated so far
};

}  // namespace

// Links are only appended, so a number already written into an object stays valid.
size_t PrefabOrigins::add(std::string file, size_t outer) {
    links_.push_back({std::move(file), outer});
    return links_.size() - 1;
}

std::string PrefabOrigins::files(size_t chain, size_t maxBytes) const {
    std::vector<size_t> links;  // innermost first
    // kNone is the largest size_t, so it ends the walk, and a number outside the list gives an
    // empty result.
    for (size_t at = chain; at < links_.size(); at = links_[at].outer) links.push_back(at);
    std::string out;
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        // Checked before each name is added, so the text can pass maxBytes by one file name.
        if (out.size() > maxBytes) return out + ", ...";
        out += (out.empty() ? "" : ", ") + links_[*it].file;
    }
    return out;
}

std::string PrefabOrigins::filesOf(const Json& origin, size_t maxBytes) const {
    return origin.is_number_unsigned() ? files(origin.get<size_t>(), maxBytes) : std::string();
}

PrefabOrigins expandPrefabs(Json& sceneDoc, const std::string& prefabDir) {
    Expander expander(prefabDir);
    if (!sceneDoc.is_object()) return expander.takeOrigins();
    for (const char* list : {"objects", "templates"}) {
        auto it = sceneDoc.find(list);
        if (it == sceneDoc.end() || !it->is_array()) continue;
        std::string root = std::string(list) == "templates" ? "@" : "";
        // Entries are replaced in place and the list keeps its length, so the indexes hold
        // throughout.
        for (size_t i = 0; i < it->size(); ++i) expander.expand((*it)[i], root, i, PrefabOrigins::kNone, 1);
    }
    return expander.takeOrigins();
}

}  // namespace sp
