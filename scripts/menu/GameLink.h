// One entry of MoreGamesScript's list: the id a scene asks for and the address opened for it.
// In a scene file: { "ID": "bath", "Link": "https://..." }.
#pragma once

#include <string>

#include "core/Fields.h"

namespace sp {

struct GameLink {
    std::string ID;
    std::string Link;
};

template <>
struct FieldCodec<GameLink> {
    static void load(GameLink& f, const Json& j, FieldLoader& loader);
    static Json dump(const GameLink& f);
    static void copy(const GameLink& from, GameLink& to, const CloneMap*) { to = from; }
};

}  // namespace sp
