// The camera feed decoration: with no camera (this machine) one info line and the surfaces keep
// their pictures; with a camera, one feed shown on both materials and started. HandLegAnim does
// nothing at all.
#include "HomeTestFixture.h"
#include "camera/Cameras.h"

namespace sp::test {
namespace {

const char* kMirrors = R"({ "objects": [
    { "name": "MirrorA", "components": [ { "type": "SpriteRenderer", "sprite": "mirror", "material": "masked" } ] },
    { "name": "MirrorB", "components": [ { "type": "SpriteRenderer", "sprite": "mirror", "material": "eraser" } ] },
    { "name": "Video", "components": [ { "type": "LiveVideo", "Obj": "MirrorA", "Obj1": "MirrorB" } ] },
    { "name": "Paw", "position": [1, 2], "components": [ { "type": "HandLegAnim" } ] } ] })";

struct FeedLog {
    std::vector<std::string> shownOn;
    int starts = 0;
    int feeds = 0;
};

class FakeFeed : public CameraFeed {
public:
    explicit FakeFeed(FeedLog& log) : log_(log) {}
    void showOn(const Material& m) override { log_.shownOn.push_back(m.name); }
    void start() override { ++log_.starts; }

private:
    FeedLog& log_;
};

class OneCamera : public Cameras {
public:
    std::vector<std::string> deviceNames() const override { return {"Front Camera", "Back Camera"}; }
    std::unique_ptr<CameraFeed> openDefault() override {
        ++log.feeds;
        return std::make_unique<FakeFeed>(log);
    }
    FeedLog log;
};

class LiveVideoTest : public HomeTest {};

TEST_F(LiveVideoTest, WithoutACameraOneInfoLineAndTheSurfacesKeepTheirPictures) {
    NoCameras none;
    attach();
    engine().setService<Cameras>(&none);
    load(kMirrors);
    frames(3);
    EXPECT_EQ(infosContaining("LiveVideo: this device has no camera"), 1);
    EXPECT_EQ(obj("MirrorA").get<SpriteRenderer>()->sprite.name, "mirror");
    EXPECT_EQ(obj("MirrorB").get<SpriteRenderer>()->material.name, "eraser");
    EXPECT_TRUE(errors_.empty()) << errors_.front();

    engine().setService<Cameras>(nullptr);  // a run without a camera layer reads the same
    load(kMirrors, "Again");
    frames(1);
    EXPECT_EQ(infosContaining("LiveVideo: this device has no camera"), 2);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(LiveVideoTest, WithACameraOneFeedIsShownOnBothSurfacesAndStarted) {
    OneCamera camera;
    attach();
    engine().setService<Cameras>(&camera);
    load(kMirrors);
    frames(3);
    EXPECT_EQ(infosContaining("Front Camera"), 1) << "the first camera's name";
    EXPECT_EQ(camera.log.feeds, 1);
    EXPECT_EQ(camera.log.shownOn, (std::vector<std::string>{"masked", "eraser"}));
    EXPECT_EQ(camera.log.starts, 1);
    EXPECT_EQ(obj("Paw").localPosition(), (Vec3{1, 2, 0})) << "HandLegAnim changes nothing";
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    engine_.reset();  // the feed goes with the scene, before the camera layer
}

}  // namespace
}  // namespace sp::test
