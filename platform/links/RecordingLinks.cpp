/*
 * Supplies the link service and settings for a run that attached none, and the accessors through
 * which a behaviour reaches those services.
 */
#include "RecordingLinks.h"

#include "core/Engine.h"

namespace sp {

std::unique_ptr<Links> NullService<Links>::make(Engine&) { return std::make_unique<RecordingLinks>(); }
std::unique_ptr<LinkSettings> NullService<LinkSettings>::make(Engine&) { return std::make_unique<LinkSettings>(); }

Links& Behaviour::links() const { return service<Links>(); }
const LinkSettings& Behaviour::linkSettings() const { return service<LinkSettings>(); }

}  // namespace sp
