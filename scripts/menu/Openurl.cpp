/*
 * Passes the scene's URL unchanged to the links service each time the "open" message arrives.
 */
#include "Openurl.h"

#include "core/Engine.h"
#include "core/FieldCodecs.h"
#include "links/Links.h"

namespace sp {

void Openurl::describe(Fields<Openurl>& f) { f.field("URL", &Openurl::URL); }

void Openurl::bindMessages(MessageTable<Openurl>& t) { t.on("open", &Openurl::open); }

void Openurl::open() { links().open(URL); }

}  // namespace sp
