// Asset values without a graphics or audio device: sprites know their picture's size (read from
// the WebP or PNG header) so colliders and layouts work headless, and their opaque masks; clips and
// materials are just named.
// A missing picture is reported once per name.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "Assets.h"

namespace sp {

class Log;

// The file of the picture named `name`, relative to the content folder: textures/NAME.webp, or
// textures/NAME.png where the content build found PNG the smaller (or a test wrote one).
std::string pictureFile(const std::string& contentDir, const std::string& name);

class DefaultAssets : public AssetSource {
public:
    DefaultAssets(std::string contentDir, Log& log) : contentDir_(std::move(contentDir)), log_(log) {}
    Sprite sprite(const std::string& name) override;
    AudioClip clip(const std::string& name) override;
    AudioClip optionalClip(const std::string& name) override;
    Material material(const std::string& name) override;
    // textures/NAME.mask, read once; a missing or broken one is said once and gives null.
    std::shared_ptr<const OpaqueMask> opaqueMask(const std::string& name) override;

    // Width and height of a WebP or PNG file from its header; false if it is neither.
    static bool pictureSize(const std::string& path, int& width, int& height);

private:
    std::string contentDir_;
    Log& log_;
    std::set<std::string> reported_;
    std::map<std::string, std::shared_ptr<const OpaqueMask>> masks_;
};

}  // namespace sp
