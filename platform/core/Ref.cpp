/*
 * Builds the message for a missing reference and throws it.
 */
#include "Ref.h"

#include <string>

namespace sp {

void throwMissingReference(const char* owner, const char* field, bool assigned, const char* what) {
    // An unnamed reference gives "a behaviour.(reference)", since both names may be null.
    std::string name = std::string(owner ? owner : "a behaviour") + "." + (field ? field : "(reference)");
    throw MissingReference("MissingReference: " + name + (assigned ? " refers to a destroyed " + std::string(what)
                                                                   : " has not been assigned"));
}

}  // namespace sp
