#include "Messages.h"

#include <deque>
#include <unordered_map>

namespace sp {
namespace {

struct Names {
    std::unordered_map<std::string, MessageId> ids;
    std::deque<std::string> names{""};  // id 0 is "no message"
};

Names& names() {
    static Names* n = new Names();  // used from static initialisers of class tables too
    return *n;
}

}  // namespace

MessageId messageId(std::string_view name) {
    Names& n = names();
    auto it = n.ids.find(std::string(name));
    if (it != n.ids.end()) return it->second;
    MessageId id = static_cast<MessageId>(n.names.size());
    n.names.emplace_back(name);
    n.ids.emplace(std::string(name), id);
    return id;
}

const std::string& messageName(MessageId id) {
    Names& n = names();
    return id < n.names.size() ? n.names[id] : n.names[0];
}

}  // namespace sp
