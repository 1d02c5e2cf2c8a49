// Opens one fixed address, URL, with the system when a scene calls open() (the message "open").
// Nothing in the game calls it.
#pragma once

#include <string>

#include "core/Behaviour.h"
#include "core/Fields.h"

namespace sp {

class Openurl : public Behaviour {
public:
    static constexpr const char* kTypeName = "Openurl";
    static void describe(Fields<Openurl>& f);
    static void bindMessages(MessageTable<Openurl>& t);

    std::string URL;

    void open();
};

}  // namespace sp
