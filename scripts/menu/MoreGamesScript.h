// Opens the address of another game by its id: OpenGameID("bath") opens the Link of every entry
// of Links whose ID is exactly "bath" (case counts), in list order; an unknown id opens nothing.
// Nothing in the game calls it; a scene does, as the message "OpenGameID" with a text argument.
#pragma once

#include <string>
#include <vector>

#include "GameLink.h"
#include "core/Behaviour.h"

namespace sp {

class MoreGamesScript : public Behaviour {
public:
    static constexpr const char* kTypeName = "MoreGamesScript";
    static void describe(Fields<MoreGamesScript>& f);
    static void bindMessages(MessageTable<MoreGamesScript>& t);

    std::vector<GameLink> Links;

    void OpenGameID(std::string ID);
};

}  // namespace sp
