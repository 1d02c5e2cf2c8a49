#include "Prefabs.h"

#include <algorithm>
#include <map>
#include <vector>

#include "FieldCodecs.h"
#include "Log.h"
#include "TextFile.h"

namespace sp {
namespace {

using Files = std::vector<std::string>;

bool isObjectKey(const std::string& key) {
    static const char* const keys[] = {"name", "tag", "active", "layer", "position", "rotation", "scale"};
    return std::any_of(std::begin(keys), std::end(keys), [&](const char* k) { return key == k; });
}

std::string joined(const Files& files, const char* separator) {
    std::string out;
    for (const std::string& f : files) out += (out.empty() ? "" : separator) + f;
    return out;
}

std::string childPath(const std::string& parent, const std::string& name) {
    return parent.empty() || parent == "@" ? parent + name : parent + "/" + name;
}

// The name an entry will have, for paths in errors (the reader checks it properly).
std::string nameOf(const Json& entry, size_t index) {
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

    // Expands `entry`, written in the files `origin` (none: the scene file itself), in place.
    void expand(Json& entry, const std::string& parentPath, size_t index, const Files& origin) {
        if (!entry.is_object()) return;
        std::string path = childPath(parentPath, nameOf(entry, index));
        if (entry.contains(kPrefabOrigin)) fail(where(path, origin), std::string("unknown key \"") + kPrefabOrigin + "\"");
        if (!entry.contains("prefab")) {
            if (!origin.empty()) entry[kPrefabOrigin] = joined(origin, ", ");
            expandChildren(entry, path, origin);
            return;
        }
        Json object = instantiate(entry, path, origin);
        if (entry.contains("name")) object["name"] = entry["name"];
        path = childPath(parentPath, nameOf(object, index));
        Files inner = origin;
        inner.push_back(entry["prefab"].get<std::string>() + ".json");
        chain_.push_back(entry["prefab"].get<std::string>());
        expand(object, parentPath, index, inner);
        chain_.pop_back();
        applyChanges(object, entry, path, origin);
        entry = std::move(object);
    }

private:
    [[noreturn]] static void fail(const std::string& where, const std::string& what) { throw PrefabError{where, what}; }

    static std::string where(const std::string& path, const Files& origin) {
        return origin.empty() ? path : path + " (from " + joined(origin, ", ") + ")";
    }

    void expandChildren(Json& entry, const std::string& path, const Files& origin) {
        auto children = entry.find("children");
        if (children == entry.end() || !children->is_array()) return;
        for (size_t i = 0; i < children->size(); ++i) expand((*children)[i], path, i, origin);
    }

    // A copy of the prefab the entry names, checked against prefabs that contain themselves.
    Json instantiate(const Json& entry, const std::string& path, const Files& origin) {
        const Json& p = entry["prefab"];
        if (!p.is_string() || !detail::isContentName(p.get_ref<const std::string&>()))
            fail(where(path, origin), "prefab: expected the name of a file in prefabs/");
        const std::string& name = p.get_ref<const std::string&>();
        if (std::find(chain_.begin(), chain_.end(), name) != chain_.end())
            fail(where(path, origin), "prefab \"" + name + "\" contains itself: " + joined(chain_, " -> ") + " -> " + name);
        return prefab(name, where(path, origin));
    }

    const Json& prefab(const std::string& name, const std::string& where) {
        auto cached = cache_.find(name);
        if (cached != cache_.end()) return cached->second;
        std::string file = dir_ + "/" + name + ".json";
        std::string text, error;
        if (!readTextFile(file, "prefab", text, &error)) fail(where, "prefab \"" + name + "\": " + error);
        Json j;
        try {
            j = Json::parse(text);
        } catch (const Json::parse_error& e) {
            fail(where, file + ": malformed JSON: " + excerpt(e.what(), 300));
        } catch (const Json::exception& e) {  // a number too large for a double
            fail(where, file + ": a number out of range: " + excerpt(e.what(), 300));
        }
        if (!j.is_object()) fail(where, file + ": expected one object");
        return cache_.emplace(name, std::move(j)).first->second;
    }

    // The entry's own keys on the prefab's object: object keys replace, components and children
    // are added, and then "[CHILD/...]Type.field" and "CHILD/.../key" change what is there.
    void applyChanges(Json& object, const Json& entry, const std::string& path, const Files& origin) {
        std::string here = path + " (from " + object[kPrefabOrigin].get<std::string>() + ")";
        for (auto& [key, value] : entry.items()) {
            if (key == "prefab" || key.find_first_of("./") != std::string::npos) continue;
            if (isObjectKey(key)) {
                object[key] = value;
            } else if (key == "components" || key == "children") {
                if (!value.is_array()) fail(here, key + ": expected a list");
                Json& list = object[key];
                if (list.is_null()) list = Json::array();
                if (!list.is_array()) fail(here, key + ": expected a list in the prefab");
                for (const Json& item : value) {
                    list.push_back(item);
                    if (key == "children") expand(list.back(), path, list.size() - 1, origin);
                }
            } else {
                fail(here, "unknown key \"" + key + "\"");
            }
        }
        for (auto& [key, value] : entry.items()) {
            if (key.find_first_of("./") != std::string::npos) change(object, key, value, here);
        }
    }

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
        size_t dot = rest.find('.');
        if (dot == std::string::npos) {
            if (!isObjectKey(rest)) fail(here, key + ": expected CHILD/key or [CHILD/]Type.field");
            (*target)[rest] = value;
            return;
        }
        std::string type = rest.substr(0, dot), field = rest.substr(dot + 1);
        if (type.empty() || field.empty() || field == "type") fail(here, key + ": expected [CHILD/]Type.field");
        component(*target, type, key, here)[field] = value;
    }

    static Json* child(Json& object, const std::string& name) {
        auto children = object.find("children");
        if (children == object.end() || !children->is_array()) return nullptr;
        for (Json& c : *children) {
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
    std::map<std::string, Json> cache_;
    std::vector<std::string> chain_;  // the prefabs being expanded, outermost first
};

}  // namespace

void expandPrefabs(Json& sceneDoc, const std::string& prefabDir) {
    if (!sceneDoc.is_object()) return;
    Expander expander(prefabDir);
    for (const char* list : {"objects", "templates"}) {
        auto it = sceneDoc.find(list);
        if (it == sceneDoc.end() || !it->is_array()) continue;
        std::string root = std::string(list) == "templates" ? "@" : "";
        for (size_t i = 0; i < it->size(); ++i) expander.expand((*it)[i], root, i, {});
    }
}

}  // namespace sp
