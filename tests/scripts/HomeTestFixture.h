// The fixture of the home screen and sound manager tests: an engine over the real home scene
// (content/scenes/Home.json from the source tree, pictures sized from their SVG sources), with a
// sound output that notes every play, the desktop advert and link stand-ins (recording only),
// and the link settings from content/settings/links.json. Small fixture scenes for the bath
// and the spa can be written beside it.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "core/OpaqueMask.h"
#include "ads/DesktopAds.h"
#include "links/DesktopLinks.h"
#include "links/LinkSettings.h"
#include "sound/SoundManager.h"

namespace sp::test {

// The source tree's content folder, named by the build (not found from __FILE__, which a
// compiler cache's base folder makes relative to the build folder, not to the test's).
inline std::filesystem::path sourceContent() { return SP_SOURCE_CONTENT_DIR; }

// Every play, with the game time it happened at; a voice plays until it is stopped.
class NotingAudio : public AudioOut {
public:
    struct Play {
        std::string clip;
        double t;
    };
    const FrameTime* clock = nullptr;
    std::vector<Play> plays;

    uint32_t play(const AudioClip& clip, float, bool) override {
        plays.push_back({clip.name, clock ? clock->time : 0.0});
        live_.insert(next_);
        return next_++;
    }
    void stop(uint32_t voice) override { live_.erase(voice); }
    bool isPlaying(uint32_t voice) const override { return live_.count(voice) != 0; }
    void setVolume(uint32_t, float) override {}

    std::vector<double> timesOf(const std::string& clip) const {
        std::vector<double> out;
        for (const Play& p : plays) {
            if (p.clip == clip) out.push_back(p.t);
        }
        return out;
    }
    int count(const std::string& clip) const { return static_cast<int>(timesOf(clip).size()); }
    int countPrefix(const std::string& prefix) const {
        int n = 0;
        for (const Play& p : plays) n += p.clip.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

private:
    std::set<uint32_t> live_;
    uint32_t next_ = 1;
};

// Pictures sized as the content build will make them: the width and height of art/NAME.svg;
// their opaque masks as the content build made them.
class SvgSizedAssets : public AssetSource {
public:
    Sprite sprite(const std::string& name) override {
        Sprite s;
        s.name = name;
        std::ifstream in(sourceContent() / "art" / (name + ".svg"));
        std::string head(400, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        float w = attribute(head, "width=\""), h = attribute(head, "height=\"");
        if (w > 0 && h > 0) {
            s.sizePixels = {w, h};
        } else {
            missing.push_back(name);
        }
        return s;
    }
    AudioClip clip(const std::string& name) override { return {name, 1, 1}; }
    Material material(const std::string& name) override { return {name, 1}; }
    std::shared_ptr<const OpaqueMask> opaqueMask(const std::string& name) override {
        auto known = masks_.find(name);
        if (known != masks_.end()) return known->second;
        auto mask = std::make_shared<OpaqueMask>();
        std::string error;
        std::string path = std::string(SP_BUILT_CONTENT_DIR) + "/textures/" + name + ".mask";
        EXPECT_TRUE(readOpaqueMask(path, *mask, &error)) << error;
        return masks_[name] = std::move(mask);
    }
    std::vector<std::string> missing;

private:
    std::map<std::string, std::shared_ptr<const OpaqueMask>> masks_;
    static float attribute(const std::string& text, const char* key) {
        size_t at = text.find(key);
        return at == std::string::npos ? 0.0f : std::strtof(text.c_str() + at + std::strlen(key), nullptr);
    }
};

class HomeTest : public EngineTest {
protected:
    // Engine services for the engine of this run (a second run gets fresh ones).
    void attach() {
        Engine& e = engine();
        audio_.clock = &e.time();
        e.setAudio(&audio_);
        e.setAssets(&assets_);
        ads_ = std::make_unique<DesktopAds>(e.log(), e.trace());
        links_ = std::make_unique<DesktopLinks>(e.log(), e.trace(), LinkMode::Record);
        std::string error;
        EXPECT_TRUE(readLinkSettings((sourceContent() / "settings" / "links.json").string(), settings_, &error)) << error;
        e.setService<Ads>(ads_.get());
        e.setService<Links>(links_.get());
        e.setService<LinkSettings>(&settings_);
        e.log().addListener([this](LogLevel l, const std::string& s) {
            if (l == LogLevel::Info) infos_.push_back(s);
        });
    }

    // The real home scene and build list; `withBath`/`withSpa` add tiny stand-ins for those.
    void loadHome(bool withBath = false, bool withSpa = false) {
        std::filesystem::copy_file(sourceContent() / "scenes" / "Home.json", dir_ / "scenes" / "Home.json",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(sourceContent() / "scenes" / "build.json", dir_ / "scenes" / "build.json",
                                   std::filesystem::copy_options::overwrite_existing);
        for (const char* shared : {"prefabs", "animators"}) {  // what the real scenes name
            std::filesystem::copy(sourceContent() / shared, dir_ / shared,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        }
        std::string camera = std::string(R"({ "objects": [ )") + kCamera + " ] }";
        if (withBath) std::ofstream(dir_ / "scenes" / "Sudhollow.json") << camera;
        if (withSpa) std::ofstream(dir_ / "scenes" / "Velvetnook.json") << camera;
        attach();
        std::string error;
        ASSERT_TRUE(engine().scenes().readBuildList(&error)) << error;
        ASSERT_TRUE(engine().scenes().loadNow("Home", &error)) << error;
    }

    // The real bath, reached from the real home screen; then 1.5 s, by when the tools' entry is
    // over and the soap is usable.
    void loadRealBath() {
        std::filesystem::copy_file(sourceContent() / "scenes" / "Sudhollow.json", dir_ / "scenes" / "Sudhollow.json");
        loadHome();
        frames(1);
        std::string error;
        ASSERT_TRUE(engine().scenes().loadNow("Sudhollow", &error)) << error;
        run(1.5);
    }

    // Ends this run and starts another on the same data folder, as a player reopening the game.
    void restart() {
        engine_.reset();
        ads_.reset();
        links_.reset();
        audio_.plays.clear();
        std::string error;
        attach();
        ASSERT_TRUE(engine().scenes().readBuildList(&error)) << error;
        ASSERT_TRUE(engine().scenes().loadNow("Home", &error)) << error;
    }

    void run(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    void press(const std::string& path) {
        touch(true, screenOf(path));
        frames(1);
    }
    void release(const std::string& path) {
        touch(false, screenOf(path));
        frames(1);
    }
    void tap(const std::string& path) {
        press(path);
        release(path);
    }
    SoundManager& sound() { return *SoundManager::instance; }
    std::string muteSprite() { return obj("MuteButton").get<SpriteRenderer>()->sprite.name; }
    std::vector<Object*> tagged(const std::string& tag) { return engine().world().findAllWithTag(tag); }
    int rootsNamed(const std::string& name) {
        int n = 0;
        for (auto& r : engine().world().roots()) n += r->name() == name ? 1 : 0;
        return n;
    }
    int infosContaining(const std::string& text) {
        return static_cast<int>(std::count_if(infos_.begin(), infos_.end(),
                                              [&](const std::string& s) { return s.find(text) != std::string::npos; }));
    }

    NotingAudio audio_;
    SvgSizedAssets assets_;
    std::unique_ptr<DesktopAds> ads_;
    std::unique_ptr<DesktopLinks> links_;
    LinkSettings settings_;
    std::vector<std::string> infos_;
};

}  // namespace sp::test
