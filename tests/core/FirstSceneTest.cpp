// The first test is the tutorial: a scene file with one object and one behaviour, a few frames,
// one clear check. Everything else in the engine builds on exactly this loop.
#include "TestSupport.h"

namespace sp::test {

TEST_F(EngineTest, ABehaviourInASceneFileStartsOnceAndUpdatesEveryFrame) {
    load(R"({ "objects": [
        { "name": "Hello", "components": [ { "type": "Recorder", "label": "hello" } ] }
    ] })");

    frames(3);

    EXPECT_EQ(journal(), (std::vector<std::string>{"hello:enable", "hello:loaded", "hello:start", "hello:update",
                                                   "hello:update", "hello:update"}));
}

}  // namespace sp::test
