#include "MoreGamesScript.h"

#include "core/Engine.h"
#include "core/FieldCodecs.h"
#include "links/Links.h"

namespace sp {

void MoreGamesScript::describe(Fields<MoreGamesScript>& f) { f.field("Links", &MoreGamesScript::Links); }

void MoreGamesScript::bindMessages(MessageTable<MoreGamesScript>& t) {
    t.on("OpenGameID", &MoreGamesScript::OpenGameID);
}

// Every match is opened, not only the first: a list may name one id twice.
void MoreGamesScript::OpenGameID(std::string ID) {
    for (const GameLink& game : Links) {
        if (game.ID == ID) links().open(game.Link);
    }
}

}  // namespace sp
