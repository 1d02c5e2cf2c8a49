// GlesGraphics: everything made again after the context lost it.
#include <unordered_map>

#include "backend/gles/GlTexture.h"
#include "backend/gles/GlesGraphics.h"
#include "render/PictureLoader.h"

namespace sp {

bool GlesGraphics::rebuildAfterContextLoss(std::string* error) {
    if (!glGetString(GL_VERSION)) {
        if (error) *error = "graphics: no current OpenGL ES 2 context to rebuild in";
        return false;
    }
    makeBuffers();
    holding_ = shownValid_ = false;  // what the screen showed went with the old context
    held_ = 0;
    currentProgram_ = currentBlend_ = -1;
    boundUnits_.assign(boundUnits_.size(), 0);
    bound_.valid = false;
    // The names kept for reuse went with the old context.
    spareTextureNames_.clear();
    spareFramebufferNames_.clear();

    // A slot given up without a GL call: what it named is gone with the old context.
    auto forget = [this](TextureId id) {
        TextureSlot& slot = slotOf(id);
        uint32_t generation = (slot.generation + 1) & (~0u >> kSlotBits);
        slot = TextureSlot{};
        slot.generation = generation;
        freeTextureSlots_.push_back(slotIndexOf(id));
    };
    // Glyph atlases are baked again when text next needs them.
    for (AtlasEntry& entry : atlases_) forget(entry.texture);
    atlases_.clear();
    ++atlasVersion_;
    std::unordered_map<TextureId, std::string> paths;
    for (const auto& [path, id] : texturesByPath_) paths.emplace(id, path);
    for (size_t i = 0; i < textures_.size(); ++i) {
        if (!textures_[i].alive) continue;
        TextureId id = (textures_[i].generation << kSlotBits) | static_cast<TextureId>(i + 1);
        TextureSlot& slot = textures_[i];
        if (slot.framebuffer) {
            slot.texture = slot.framebuffer = 0;
            // A render target of the same size, empty: made and checked as the first one was,
            // in a slot of its own that is then given up.
            TextureId fresh = createRenderTarget(slot.width, slot.height);
            if (fresh) {
                std::swap(textures_[i].texture, slotOf(fresh).texture);
                std::swap(textures_[i].framebuffer, slotOf(fresh).framebuffer);
                forget(fresh);
            }
        } else if (!slot.pixels.empty()) {
            slot.texture = makeGlTexture(slot.width, slot.height, GL_RGBA, slot.pixels.data());
        } else if (auto path = paths.find(id); path != paths.end()) {
            DecodedPicture picture = decodePicture(path->second, {}, slot.divisor);
            if (!picture.error.empty() || picture.fullWidth != slot.width || picture.fullHeight != slot.height) {
                reportError("texture " + (picture.error.empty() ? path->second + ": changed size" : picture.error) +
                            "; showing nothing in its place after the lost context");
                picture.image.width = picture.image.height = 1;
                picture.image.rgba.assign(4, 0);
            }
            slot.texture = makeGlTexture(picture.image.width, picture.image.height, GL_RGBA, picture.image.rgba.data());
        }
        touch(id);
    }
    for (Layer& layer : layers_) layer.run.invalidate();  // their targets are empty again

    // Shaders: built again in the order they were first asked for, so the materials' program
    // numbers still hold (a program that now builds otherwise is mapped where it landed).
    std::vector<Program> old = std::move(programs_);
    programs_.clear();
    programsByName_.clear();
    std::vector<int> moved(old.size(), 0);
    for (size_t i = 0; i < old.size(); ++i)
        moved[i] = old[i].name == "builtin:untinted" ? untintedProgram() : programFor(old[i].name);
    for (MaterialSlot& material : materials_) {
        for (Pass& pass : material.passes) {
            auto index = static_cast<size_t>(pass.program);
            if (pass.program >= 0 && index < moved.size()) pass.program = moved[index];
        }
        material.version = ++changes_;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, screen_.framebuffer);
    return true;
}

}  // namespace sp
