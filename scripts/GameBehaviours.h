// Registers every behaviour of the game, so scene files can name them.
#pragma once

namespace sp {
class ClassRegistry;
void addGameBehaviours(ClassRegistry& registry);
}  // namespace sp
