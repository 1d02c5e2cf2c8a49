/*
 * Turns an index past the end, or a child that is not there, into a MissingReference naming the
 * owner and the index.
 */
#include "ListItem.h"

namespace sp {

void throwMissingItem(const char* owner, const char* field, size_t index, size_t size) {
    throw MissingReference("MissingReference: " + std::string(owner) + "." + field + " has no item " +
                           std::to_string(index) + " (it has " + std::to_string(size) + ")");
}

// The reference returned is never null: the throw comes before the dereference.
Object& childItem(const Object& parent, size_t index, const char* owner, const char* what) {
    Object* c = parent.child(index);
    if (!c) {
        throw MissingReference("MissingReference: " + std::string(owner) + ": " + parent.path() + " has no child " +
                               std::to_string(index) + " (" + what + ")");
    }
    return *c;
}

}  // namespace sp
