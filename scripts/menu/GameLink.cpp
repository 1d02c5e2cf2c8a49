/*
 * Converts a link entry between JSON and its struct, accepting exactly two keys.
 */
#include "GameLink.h"

#include "core/FieldCodecs.h"

namespace sp {

void FieldCodec<GameLink>::load(GameLink& f, const Json& j, FieldLoader& loader) {
    detail::expect(j.is_object(), "expected {\"ID\": text, \"Link\": text}");
    // Unknown keys are looked for before missing ones, so a misspelt "Lnk" is named in the error
    // rather than reported as a missing Link.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "ID" && it.key() != "Link") throw FieldError("unknown key \"" + it.key() + "\" (expected ID and Link)");
    }
    detail::expect(j.contains("ID") && j.contains("Link"), "expected both \"ID\" and \"Link\"");
    FieldCodec<std::string>::load(f.ID, j["ID"], loader);
    FieldCodec<std::string>::load(f.Link, j["Link"], loader);
}

Json FieldCodec<GameLink>::dump(const GameLink& f) { return Json{{"ID", f.ID}, {"Link", f.Link}}; }

}  // namespace sp
