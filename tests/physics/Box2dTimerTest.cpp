// The Box2D the game links has its profiling timer compiled out: stepping a world with awake
// bodies reads no clock, so every figure of the step's profile stays zero.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace {

// A world with `count` falling circles, each its own island, stepped `steps` times.
void stepBubbles(b2World& world, int count, int steps) {
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    for (int i = 0; i < count; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(static_cast<float>(i) * 2, 0);
        world.CreateBody(&def)->CreateFixture(&circle, 1);
    }
    for (int i = 0; i < steps; ++i) world.Step(1.0f / 60, 8, 3);
}

}  // namespace

TEST(Box2dTimer, StepProfileStaysZero) {
#ifndef SP_BOX2D_TIMERLESS
    GTEST_SKIP() << "built with the system's Box2D (dev/box2d.sh could not build it): its timer runs";
#endif
    b2World world(b2Vec2(0, -9.81f));
    stepBubbles(world, 40, 30);
    ASSERT_GT(world.GetBodyCount(), 0);
    ASSERT_TRUE(world.GetBodyList()->IsAwake());
    const b2Profile& p = world.GetProfile();
    EXPECT_EQ(p.step, 0.0f);
    EXPECT_EQ(p.solve, 0.0f);
    EXPECT_EQ(p.solveInit, 0.0f);
    EXPECT_EQ(p.solveVelocity, 0.0f);
    EXPECT_EQ(p.collide, 0.0f);
    EXPECT_EQ(p.broadphase, 0.0f);
}
