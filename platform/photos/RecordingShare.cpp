/*
 * Supplies the recording share and snapshot services for a run that attached none, and the
 * accessors through which a behaviour reaches those services.
 */
#include "RecordingShare.h"

#include "core/Engine.h"

namespace sp {

std::unique_ptr<Share> NullService<Share>::make(Engine&) { return std::make_unique<RecordingShare>(); }
std::unique_ptr<SnapshotTaker> NullService<SnapshotTaker>::make(Engine&) {
    return std::make_unique<RecordingSnapshots>();
}

Share& Behaviour::share() const { return service<Share>(); }
SnapshotTaker& Behaviour::snapshots() const { return service<SnapshotTaker>(); }

}  // namespace sp
