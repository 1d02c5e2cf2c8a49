// Every scene of the build list, as the game plays them: loaded in build order after the home
// screen, with the pictures and sounds the content build made. A scene added to build.json
// joins these tests by itself.
#include "HomeTestFixture.h"
#include "common/ButtonType.h"
#include "common/ToolButton.h"
#include "core/DefaultAssets.h"
#include "core/SceneFile.h"

#ifndef SP_BUILT_CONTENT_DIR
#error "SP_BUILT_CONTENT_DIR: the content folder of this build"
#endif

namespace sp::test {
namespace {

// Assets as the content build made them: a picture without textures/NAME.webp is logged by the
// default assets (as a headless run does); a sound or material without its file is noted here.
class BuiltAssets : public AssetSource {
public:
    explicit BuiltAssets(Log& log) : pictures_(SP_BUILT_CONTENT_DIR, log) {}
    Sprite sprite(const std::string& name) override {
        if (std::find(asked.begin(), asked.end(), name) == asked.end()) asked.push_back(name);
        return pictures_.sprite(name);
    }
    AudioClip clip(const std::string& name) override {
        note(soundFile(name));
        return {name, 1, 1};
    }
    // A sound made only where its tool is installed (the kitten's voice) is not missing.
    AudioClip optionalClip(const std::string& name) override {
        bool there = std::filesystem::exists(std::filesystem::path(SP_BUILT_CONTENT_DIR) / soundFile(name));
        return there ? AudioClip{name, 1, 1} : AudioClip{};
    }
    Material material(const std::string& name) override {
        note("materials/" + name + ".json");
        return {name, 1};
    }
    std::shared_ptr<const OpaqueMask> opaqueMask(const std::string& name) override {
        return pictures_.opaqueMask(name);
    }
    std::vector<std::string> missing;
    std::vector<std::string> asked;  // the pictures, each once, in the order first asked for

private:
    void note(const std::string& file) {
        if (!std::filesystem::exists(std::filesystem::path(SP_BUILT_CONTENT_DIR) / file)) missing.push_back(file);
    }
    DefaultAssets pictures_;
};

class BuiltScenesTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        std::filesystem::copy(sourceContent(), dir_,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        attach();
        assets_ = std::make_unique<BuiltAssets>(engine().log());
        engine().setAssets(assets_.get());
        std::string error;
        ASSERT_TRUE(engine().scenes().readBuildList(&error)) << error;
        ASSERT_GT(engine().scenes().sceneCount(), 0);
    }
    // Loads the scene at `index` and lets it run a second.
    void play(int index) {
        std::string error;
        ASSERT_TRUE(engine().scenes().loadNow(engine().scenes().nameAt(index), &error)) << error;
        frames(60);
    }
    std::unique_ptr<BuiltAssets> assets_;
};

// Behaviours of `root` and its descendants, active or not.
void behavioursUnder(Object& root, std::vector<Behaviour*>& out) {
    for (auto& c : root.components()) {
        if (c->classInfo().isBehaviour) out.push_back(static_cast<Behaviour*>(c.get()));
    }
    for (size_t i = 0; i < root.childCount(); ++i) behavioursUnder(*root.child(i), out);
}

void toolButtonsUnder(Object& root, std::vector<ToolButton*>& out) {
    if (auto* t = root.get<ToolButton>()) out.push_back(t);
    for (size_t i = 0; i < root.childCount(); ++i) toolButtonsUnder(*root.child(i), out);
}

}  // namespace

TEST_F(BuiltScenesTest, EachLoadsAndRunsWithoutAnErrorOrAMissingPictureOrSound) {
    for (int i = 0; i < engine().scenes().sceneCount(); ++i) {
        SCOPED_TRACE(engine().scenes().nameAt(i));
        play(i);
        EXPECT_EQ(errors_, std::vector<std::string>{});
        EXPECT_EQ(assets_->missing, std::vector<std::string>{});
        errors_.clear();
        assets_->missing.clear();
    }
}

// The window reads a scene's pictures ahead while it opens: the list must be what loading the
// scene asks for, in the order asked.
TEST_F(BuiltScenesTest, EachScenesPicturesAreKnownBeforeItLoads) {
    for (int i = 0; i < engine().scenes().sceneCount(); ++i) {
        const std::string& name = engine().scenes().nameAt(i);
        SCOPED_TRACE(name);
        std::string error;
        SceneDocuments documents(dir_.string());  // as the harness reads a start scene
        std::vector<std::string> ahead = scenePictureNames(documents.read(name), registry_);
        engine().scenes().keepDocuments(std::move(documents));
        assets_->asked.clear();
        ASSERT_TRUE(engine().scenes().loadNow(name, &error)) << error;
        EXPECT_FALSE(ahead.empty());
        EXPECT_EQ(ahead, assets_->asked);
    }
}

// Done, Share and Snap act when the touch ends; None and RateButton send to nobody.
TEST_F(BuiltScenesTest, EveryToolButtonsReceiverAnswersItsTouch) {
    for (int i = 0; i < engine().scenes().sceneCount(); ++i) {
        SCOPED_TRACE(engine().scenes().nameAt(i));
        play(i);
        std::vector<ToolButton*> buttons;
        for (auto& r : engine().world().roots()) toolButtonsUnder(*r, buttons);
        for (auto& t : engine().world().templates()) toolButtonsUnder(*t, buttons);
        for (ToolButton* b : buttons) {
            const ButtonType type = b->buttonType;
            if (type == ButtonType::None || type == ButtonType::RateButton) continue;
            bool onRelease = type == ButtonType::DoneButton || type == ButtonType::ShareButton || type == ButtonType::SnapButton;
            std::string message = toolMessageName(type, onRelease ? ToolEvent::MouseUp : ToolEvent::MouseDown);
            Object* receiver = b->OnClick.tryGet();
            ASSERT_NE(receiver, nullptr) << b->object().path() << ": no OnClick";
            std::vector<Behaviour*> behaviours;
            behavioursUnder(*receiver, behaviours);
            bool answered = std::any_of(behaviours.begin(), behaviours.end(),
                                        [&](Behaviour* h) { return h->classInfo().method(messageId(message)) != nullptr; });
            EXPECT_TRUE(answered) << b->object().path() << ": nothing under '" << receiver->path() << "' answers "
                                  << message;
        }
    }
}

}  // namespace sp::test
