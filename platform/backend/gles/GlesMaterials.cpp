// GlesGraphics: materials, loaded from content/materials, cloned and changed at run time.
#include "backend/gles/GlesGraphics.h"
#include "render/MaterialFile.h"
#include "render/PictureLoader.h"

namespace sp {

// Keeps materials in a vector that is only appended to, with the index as the id, so a released id
// is not handed out again. Loading by name fills a slot once, either directly or from a queue that
// yields one material per call; clones get a slot but no name. The setters call drawHeldCalls()
// before they touch a slot and then stamp it with a fresh number from changes_, which shows that
// it changed. Material 0 is the shared plain one, which setTexture, setColor and releaseMaterial
// leave alone.
GlesGraphics::MaterialSlot* GlesGraphics::materialSlot(MaterialId id) {
    if (id >= materials_.size() || !materials_[id].alive) return nullptr;
    return &materials_[id];
}

const GlesGraphics::MaterialSlot* GlesGraphics::materialSlot(MaterialId id) const {
    if (id >= materials_.size() || !materials_[id].alive) return nullptr;
    return &materials_[id];
}

MaterialId GlesGraphics::loadMaterial(const std::string& name) {
    if (auto it = materialsByName_.find(name); it != materialsByName_.end()) return it->second;
    MaterialDesc desc;
    std::string error;
    MaterialSlot slot;
    slot.alive = true;
    bool safeName = !name.empty() && name.find("..") == std::string::npos;
    if (safeName && loadMaterialFile(setup_.contentRoot + "/materials/" + name + ".json", desc, &error)) {
        for (const MaterialPassDesc& pass : desc.passes) slot.passes.push_back({programFor(pass.shader), pass.blend});
        for (const auto& [property, path] : desc.textures)
            slot.textures.emplace_back(property, path.empty() ? 0 : loadPicture(path, 1));
        slot.color = desc.color;
        slot.readsOnlyAtUv = desc.readsOnlyAtUv;
    } else {
        // A failed load still gets a slot and a name entry, so the error is reported once and the
        // caller receives an id that can be drawn with.
        reportError("material " + (safeName ? error : "\"" + name + "\": bad name") +
                    "; drawing with the plain sprite shader");
        slot.passes.push_back({programFor("sprite"), BlendMode::Premultiplied});
    }
    slot.version = ++changes_;
    materials_.push_back(std::move(slot));
    auto id = static_cast<MaterialId>(materials_.size() - 1);
    materialsByName_[name] = id;
    return id;
}

void GlesGraphics::readMaterialsAhead(const std::vector<std::string>& names) {
    std::vector<std::string> pictures;
    for (const std::string& name : names) {
        // Empty names and names with ".." are left out without a word here; loadMaterial reports
        // them if they are asked for.
        if (materialsByName_.count(name) || name.empty() || name.find("..") != std::string::npos) continue;
        materialsAhead_.push_back(name);
        MaterialDesc desc;  // a broken file is said when the material loads
        if (loadMaterialFile(setup_.contentRoot + "/materials/" + name + ".json", desc, nullptr))
            for (const auto& [property, path] : desc.textures)
                if (!path.empty()) pictures.push_back(path);
    }
    readAhead(pictures);
}

// Once the pictures read ahead are uploaded (a material's own among them), so that a frame
// neither waits for a picture nor uploads and compiles at once.
void GlesGraphics::loadMaterialAhead() {
    if (setup_.pictures && setup_.pictures->pending() > 0) return;
    // Names loaded in the meantime, or queued twice, are passed over; the first real load ends the
    // call and leaves the rest for later calls.
    while (!materialsAhead_.empty()) {
        std::string name = std::move(materialsAhead_.front());
        materialsAhead_.erase(materialsAhead_.begin());
        if (materialsByName_.count(name)) continue;
        loadMaterial(name);
        return;
    }
}

MaterialId GlesGraphics::cloneMaterial(MaterialId id) {
    const MaterialSlot* slot = materialSlot(id);
    if (!slot) return 0;
    // Copied before the push_back, which may move the vector's storage and leave `slot` dangling.
    // The name still leads to the original.
    MaterialSlot copy = *slot;
    copy.version = ++changes_;
    materials_.push_back(std::move(copy));
    return static_cast<MaterialId>(materials_.size() - 1);
}

void GlesGraphics::releaseMaterial(MaterialId id) {
    if (id == 0 || !materialSlot(id)) return;
    drawHeldCalls();
    materials_[id] = MaterialSlot{};
    // The cleared slot has lost its version, so it gets a new one, higher than before.
    touchMaterial(id);
    for (auto it = materialsByName_.begin(); it != materialsByName_.end();) {
        it = it->second == id ? materialsByName_.erase(it) : std::next(it);
    }
}

void GlesGraphics::setTexture(MaterialId id, const std::string& property, TextureId texture) {
    MaterialSlot* slot = id == 0 ? nullptr : materialSlot(id);  // the shared plain material stays as it is
    if (!slot) return;
    drawHeldCalls();
    // Stamped before the search because the loop returns early when the property already exists.
    slot->version = ++changes_;
    for (auto& [name, value] : slot->textures) {
        if (name == property) {
            value = texture;
            return;
        }
    }
    slot->textures.emplace_back(property, texture);
}

void GlesGraphics::touchMaterial(MaterialId id) {
    // Only the range is checked, not `alive`: releaseMaterial calls this on a slot it has just
    // cleared.
    if (id >= materials_.size()) return;
    drawHeldCalls();
    materials_[id].version = ++changes_;
}

TextureId GlesGraphics::textureOf(MaterialId id, const std::string& property) const {
    const MaterialSlot* slot = materialSlot(id);
    if (!slot) return 0;
    for (const auto& [name, value] : slot->textures)
        if (name == property) return value;
    // An unknown property, a property set to 0 and a released material all give 0.
    return 0;
}

void GlesGraphics::setColor(MaterialId id, Rgba color) {
    if (MaterialSlot* slot = id == 0 ? nullptr : materialSlot(id)) {
        drawHeldCalls();
        slot->color = color;
        slot->version = ++changes_;
    }
}

int GlesGraphics::passCount(MaterialId id) const {
    const MaterialSlot* slot = materialSlot(id);
    return slot ? static_cast<int>(slot->passes.size()) : 0;
}

}  // namespace sp
