// An object's state as JSON, for trace dumps: transform, activity, what its components show, and
// each behaviour's scene-assigned fields with their current values.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace sp {

class Object;
class World;

nlohmann::json dumpObject(const Object& object);
// The object named by a path ("Parent/Child", "@Template") or, failing that, the first object in
// hierarchy order with that name; null if none.
Object* findByNameOrPath(const World& world, const std::string& nameOrPath);

}  // namespace sp
