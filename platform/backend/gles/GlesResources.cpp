// GlesGraphics: textures, render targets, shaders, materials and glyph atlases.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "backend/gles/GlesGraphics.h"
#include "render/DecodedPicture.h"
#include "render/PictureLoader.h"

namespace sp {

namespace {

constexpr int kPlaceholderSize = 64, kPlaceholderCheck = 8;
constexpr size_t kMaxAtlases = 8;  // pixel sizes kept baked; the least recently used goes first

// Used only when content/shaders is missing, so that something still shows.
const char* kBuiltinVert =
    "attribute vec2 aPos; attribute vec2 aUv; attribute vec4 aColor; uniform mat3 uMatrix; uniform vec4 _Color;\n"
    "varying vec2 vUv; varying vec4 vColor;\n"
    "void main() { vUv = aUv; vColor = aColor * _Color;\n"
    "  gl_Position = vec4((uMatrix * vec3(aPos, 1.0)).xy, 0.0, 1.0); }\n";
// Serves as the fallback and also as the reference that programFor compares shader files with to
// set textureTimesTint, so a change here changes which files match.
const char* kBuiltinSpriteFrag =
    "precision mediump float; uniform sampler2D _MainTex; varying vec2 vUv; varying vec4 vColor;\n"
    "void main() { gl_FragColor = texture2D(_MainTex, vUv) * vColor; }\n";
// The texel alone: the plain sprite shader's pixels under a white tint, with no colour to
// interpolate or multiply (cached layers are copied with it, white sprites drawn).
const char* kUntintedVert =
    "attribute vec2 aPos; attribute vec2 aUv; uniform mat3 uMatrix; varying vec2 vUv;\n"
    "void main() { vUv = aUv; gl_Position = vec4((uMatrix * vec3(aPos, 1.0)).xy, 0.0, 1.0); }\n";
const char* kUntintedFrag =
    "precision mediump float; uniform sampler2D _MainTex; varying vec2 vUv;\n"
    "void main() { gl_FragColor = texture2D(_MainTex, vUv); }\n";
// An atlas is uploaded as GL_ALPHA, which samples as (0, 0, 0, a), so the coverage is in the alpha
// channel. It scales all four channels because colours are blended premultiplied.
const char* kBuiltinTextFrag =
    "precision mediump float; uniform sampler2D _MainTex; varying vec2 vUv; varying vec4 vColor;\n"
    "void main() { gl_FragColor = vColor * texture2D(_MainTex, vUv).a; }\n";

// How often `word` stands in `text` as a whole identifier.
int wordCount(const std::string& text, const std::string& word) {
    // The cast matters: isalnum on a negative char is undefined, and source text may hold bytes
    // above 127.
    auto identifier = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    int n = 0;
    // Looking for "_MainTex" in "_MainTex + _MainTex2" gives 1, since the second hit is followed
    // by an identifier character.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        bool before = at > 0 && identifier(text[at - 1]);
        bool after = at + word.size() < text.size() && identifier(text[at + word.size()]);
        n += !before && !after;
    }
    return n;
}

// A sampler read only as texture2D(NAME, vUv), with vUv the vertex's own texture coordinates:
// a pixel then depends on the texture only around its own point of it.
bool readsOnlyAtUv(const std::string& vert, const std::string& frag, const std::string& sampler) {
    // The two places are the varying's declaration and the one assignment. A third use might alter
    // the value, so it counts as a no. The match is on plain text: "vUv=aUv;" is refused too,
    // which only costs the finer redraw.
    if (wordCount(vert, "vUv") != 2 || vert.find("vUv = aUv;") == std::string::npos) return false;
    int reads = 0;
    for (size_t at = frag.find("texture2D(" + sampler + ", vUv)"); at != std::string::npos;
         at = frag.find("texture2D(" + sampler + ", vUv)", at + 1))
        ++reads;
    // In the built-in sprite shader the sampler stands twice, one read and one declaration, so 2
    // == 1 + 1 holds. An added texture2D(_MainTex, vUv + d) makes it 3 against 2 and the answer is
    // no.
    return wordCount(frag, sampler) == reads + 1;  // and its declaration
}

// Shader source without comments and white space, to tell whether two sources are the same code.
std::string codeOf(const std::string& source) {
    // White space goes even between words, so the result is good for comparing but not for
    // compiling. Block comments stay in and make two sources differ.
    std::string code;
    for (size_t i = 0; i < source.size(); ++i) {
        if (source.compare(i, 2, "//") == 0) {
            i = source.find('\n', i);
            // This must come before the loop's ++i, which would turn npos into 0 and start over
            // from the beginning.
            if (i == std::string::npos) break;
        } else if (!std::isspace(static_cast<unsigned char>(source[i]))) {
            code += source[i];
        }
    }
    return code;
}

// Makes a driver log fit one line of a report: "a\nb\n" becomes "a;b".
std::string oneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\0')) text.pop_back();
    for (char& c : text)
        if (c == '\n') c = ';';
    return text;
}

std::vector<uint8_t> toGlPixels(const uint8_t* rgba, int width, int height) {
    // `rgba` must hold width * height * 4 bytes with straight alpha; the caller's copy is left
    // untouched.
    std::vector<uint8_t> out(rgba, rgba + static_cast<size_t>(width) * height * 4);
    premultiplyAlpha(out);  // we blend premultiplied
    return out;
}

// `id`: a texture name to use again, or 0 for a new one.
GLuint makeGlTexture(int width, int height, GLenum format, const void* pixels, GLuint id = 0) {
    // A name that is used again goes through the same full setup as a new one, so nothing of its
    // earlier use carries over.
    if (id == 0) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // There are no mipmaps, and the default minifying filter would need them; without this the
    // texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // OpenGL ES 2 accepts sizes that are not powers of two only with clamping to the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows are packed without padding. With the default alignment of 4, a GL_ALPHA row 5 pixels
    // wide would be read as 8 bytes and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // ES 2 wants the internal format equal to the pixel format. Null `pixels` reserves storage
    // with undefined content, which is why createRenderTarget clears it.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    return id;
}

// Returns 0 on failure and writes `log` only then; the caller owns the shader returned.
GLuint compileShader(GLenum kind, const std::string& source, std::string& log) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buffer[1024] = {};
        glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
        log = oneLine(buffer);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// --- Textures -------------------------------------------------------------------------------

TextureId GlesGraphics::addTexture(GLuint texture, int width, int height, GLuint framebuffer, bool opaque) {
    // An opaque texture covers its whole unit square; for others nothing is claimed until the
    // caller fills in a better area.
    RectF area = opaque ? RectF{0, 0, 1, 1} : RectF{};
    boundUnits_.assign(boundUnits_.size(), 0);  // a fresh glBindTexture happened behind the cache
    TextureSlot slot{texture, framebuffer, width, height, true, opaque, area, ++changes_};
    if (!freeTextureSlots_.empty()) {
        size_t index = freeTextureSlots_.back();
        freeTextureSlots_.pop_back();
        // The slot keeps the generation that releasing it raised, so ids of its former texture no
        // longer match.
        slot.generation = textures_[index].generation;
        textures_[index] = slot;
        // The low bits hold the index plus one, so no texture has id 0. Slot 4 in generation 2
        // gives (2 << kSlotBits) | 5.
        return (slot.generation << kSlotBits) | static_cast<TextureId>(index + 1);
    }
    textures_.push_back(slot);  // fewer than a million textures alive at once: the index fits
    return static_cast<TextureId>(textures_.size());
}

const GlesGraphics::TextureSlot* GlesGraphics::textureSlot(TextureId id) const {
    size_t index = slotIndexOf(id);
    // Slot bits of zero name no texture, and id 0 is among them. The generation test below then
    // turns away ids whose slot has since been given to another texture.
    if ((id & kSlotMask) == 0 || index >= textures_.size()) return nullptr;
    const TextureSlot& slot = textures_[index];
    return slot.alive && slot.generation == id >> kSlotBits ? &slot : nullptr;
}

TextureId GlesGraphics::placeholderTexture() {
    if (placeholder_) return placeholder_;
    std::vector<uint8_t> rgba(kPlaceholderSize * kPlaceholderSize * 4);
    for (int y = 0; y < kPlaceholderSize; ++y) {
        for (int x = 0; x < kPlaceholderSize; ++x) {
            // Squares of 8 pixels make an 8 by 8 board: x 0 to 7 in the top row is magenta, x 8 to
            // 15 black.
            bool magenta = ((x / kPlaceholderCheck) + (y / kPlaceholderCheck)) % 2 == 0;
            uint8_t* p = &rgba[(y * kPlaceholderSize + x) * 4];
            p[0] = magenta ? 255 : 0, p[1] = 0, p[2] = magenta ? 255 : 0, p[3] = 255;
        }
    }
    placeholder_ = addTexture(makeGlTexture(kPlaceholderSize, kPlaceholderSize, GL_RGBA, rgba.data()),
                              kPlaceholderSize, kPlaceholderSize, 0, true);
    // The pixels are kept because no file holds them; rebuildAfterContextLoss uploads them again.
    slotOf(placeholder_).pixels = std::move(rgba);
    return placeholder_;
}

// Asked before any path is built, so these names never reach the disk; 0 means the name is not a
// built-in one.
TextureId GlesGraphics::builtinTexture(const std::string& name) {
    if (name == "builtin:clear") return clear_;
    if (name == "builtin:white") return white_;
    return 0;
}

TextureId GlesGraphics::loadTexture(const std::string& pngPath) {
    if (TextureId builtin = builtinTexture(pngPath)) return builtin;
    // The full path is the key, so a relative path and the same file given with the content root
    // share one texture.
    std::string path = !pngPath.empty() && pngPath[0] == '/' ? pngPath : setup_.contentRoot + "/" + pngPath;
    if (auto it = texturesByPath_.find(path); it != texturesByPath_.end()) return it->second;
    DecodedPicture picture;
    // A picture read ahead is used if the loader has it; otherwise it is decoded here and the
    // caller waits.
    if (!setup_.pictures || !setup_.pictures->take(path, picture)) picture = decodePicture(path);
    if (!picture.error.empty()) {
        reportError("texture " + picture.error + "; showing a placeholder");
        // The placeholder is stored under the path, so a broken file is neither decoded nor
        // reported again on the next request.
        return texturesByPath_[path] = placeholderTexture();
    }
    return upload(path, picture);
}

// The picture's pixels are freed as soon as the GPU has them.
TextureId GlesGraphics::upload(const std::string& path, DecodedPicture& picture) {
    const PngImage& image = picture.image;
    TextureId id = addTexture(makeGlTexture(image.width, image.height, GL_RGBA, image.rgba.data()), image.width,
                              image.height, 0, picture.opaque);
    // Both areas come from the decoder, as the pixels are not kept for a later look. For the same
    // reason a lost context makes this texture decode its file again, found through
    // texturesByPath_.
    slotOf(id).opaqueArea = picture.opaqueArea;
    slotOf(id).visibleArea = picture.visibleArea;
    // `image` refers into `picture`, so it must not be read after this.
    picture = DecodedPicture();
    return texturesByPath_[path] = id;
}

void GlesGraphics::uploadReadPictures() {
    std::string path;
    // One picture serves for all rounds, as upload leaves it empty. The loop runs until no
    // finished picture is left and does not wait for those still being read.
    DecodedPicture picture;
    while (setup_.pictures && setup_.pictures->takeReady(path, picture)) upload(path, picture);
}

TextureId GlesGraphics::createTexture(int width, int height, const uint8_t* rgba) {
    // Each side may be 1 to 8192. On failure the caller gets the shared placeholder, which
    // updateTexture and releaseTexture ignore, so it can be treated like a texture of its own.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192 || !rgba) {
        reportError("createTexture: bad size " + std::to_string(width) + "x" + std::to_string(height));
        return placeholderTexture();
    }
    std::vector<uint8_t> pixels = toGlPixels(rgba, width, height);
    TextureId id =
        addTexture(makeGlTexture(width, height, GL_RGBA, pixels.data(), spareName(spareTextureNames_)), width, height, 0,
                   allOpaque(pixels));
    if (!slotOf(id).opaque) slotOf(id).visibleArea = visibleAreaOf(pixels, width, height);
    // Moved in last, after the opacity and visible area have been worked out from it. This copy is
    // what a lost context is repaired from.
    slotOf(id).pixels = std::move(pixels);
    return id;
}

void GlesGraphics::updateTexture(TextureId id, const uint8_t* rgba) {
    const TextureSlot* slot = textureSlot(id);
    // Render targets get their content by drawing, and the three shared textures must not change
    // for their other users. Stale ids end here as well.
    if (!slot || slot->framebuffer || !rgba || id == placeholder_ || id == white_ || id == clear_) return;
    // The size is the one the texture was made with; `rgba` must hold that many pixels.
    std::vector<uint8_t> pixels = toGlPixels(rgba, slot->width, slot->height);
    glBindTexture(GL_TEXTURE_2D, slot->texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, slot->width, slot->height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    TextureSlot& changed = slotOf(id);
    // New pixels may turn an opaque texture translucent or the reverse, so all three facts are
    // worked out again; stale ones could hide what lies behind it or cut off what it shows.
    changed.opaque = allOpaque(pixels);
    changed.opaqueArea = changed.opaque ? RectF{0, 0, 1, 1} : RectF{};
    changed.visibleArea = changed.opaque ? RectF{0, 0, 1, 1} : visibleAreaOf(pixels, slot->width, slot->height);
    changed.pixels = std::move(pixels);
    // Raises the version, so that items drawn with the old pixels get a different stamp.
    touch(id);
    // The glBindTexture above bypassed the cache of bound units, so the cache must forget what it
    // holds.
    boundUnits_.assign(boundUnits_.size(), 0);
}

TextureId GlesGraphics::createRenderTarget(int width, int height) {
    // Failure gives 0 here and not the placeholder, because the placeholder has no framebuffer to
    // draw into.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        reportError("createRenderTarget: bad size " + std::to_string(width) + "x" + std::to_string(height));
        return 0;
    }
    GLuint texture = makeGlTexture(width, height, GL_RGBA, nullptr, spareName(spareTextureNames_));
    GLuint framebuffer = spareName(spareFramebufferNames_);
    // Zero means there was no spare name, so a new one is made.
    if (framebuffer == 0) glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        reportError("createRenderTarget: the GPU refused a " + std::to_string(width) + "x" + std::to_string(height) +
                    " RGBA target");
        // Refused names are deleted, not kept as spares, and the framebuffer bound before is put
        // back.
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
        glBindFramebuffer(GL_FRAMEBUFFER, bound_.framebuffer);
        return 0;
    }
    // glClear respects the scissor rectangle, so with the test on, part of the target could keep
    // undefined pixels.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, bound_.framebuffer);
    // Registered as not opaque, since it starts out fully transparent.
    return addTexture(texture, width, height, framebuffer);
}

void GlesGraphics::releaseTexture(TextureId id) {
    // Stale ids and a second release end here, so a slot is not put on the free list twice.
    if (!textureSlot(id) || id == placeholder_ || id == white_ || id == clear_) return;
    TextureSlot& slot = slotOf(id);
    // The names are kept for the next targets, their storage freed: the driver's table of
    // names grows with each new name it hands out, and every scene load makes targets anew.
    if (slot.framebuffer) {
        // The cached binding would otherwise match a later target that gets the same framebuffer
        // name, and the bind would be skipped.
        if (bound_.framebuffer == slot.framebuffer) bound_.valid = false;
        glBindFramebuffer(GL_FRAMEBUFFER, slot.framebuffer);
        // The spare framebuffer must not hold on to the texture, whose name may next serve
        // something else.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, bound_.valid ? bound_.framebuffer : 0);
        keepName(spareFramebufferNames_, slot.framebuffer, glDeleteFramebuffers);
    }
    glBindTexture(GL_TEXTURE_2D, slot.texture);
    // An image of 0 by 0 gives the memory back while the name stays usable.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    keepName(spareTextureNames_, slot.texture, glDeleteTextures);
    // The mask keeps the number within the bits above the slot number, so shifting it into an id
    // loses nothing. After the highest value it goes back to 0.
    uint32_t generation = (slot.generation + 1) & (~0u >> kSlotBits);
    slot = TextureSlot{};
    // Resetting the slot wiped the generation too; it must be put back raised, or old ids would
    // match the next texture here.
    slot.generation = generation;
    freeTextureSlots_.push_back(slotIndexOf(id));
    boundUnits_.assign(boundUnits_.size(), 0);
    for (auto it = texturesByPath_.begin(); it != texturesByPath_.end();) {
        // Without this, loadTexture would go on returning the dead id; now the next request for
        // the path loads it anew.
        it = it->second == id ? texturesByPath_.erase(it) : std::next(it);
    }
}

GLuint GlesGraphics::spareName(std::vector<GLuint>& spares) {
    // Zero is never a GL name, so callers can take it to mean "make a new one".
    if (spares.empty()) return 0;
    GLuint name = spares.back();
    spares.pop_back();
    return name;
}

void GlesGraphics::keepName(std::vector<GLuint>& spares, GLuint name, void (*destroy)(GLsizei, const GLuint*)) {
    // At most kSpareNames are kept in each list; beyond that the name is deleted with the GL call
    // the caller passed in.
    if (spares.size() < kSpareNames) {
        spares.push_back(name);
    } else {
        destroy(1, &name);
    }
}

Vec2 GlesGraphics::textureSize(TextureId id) const {
    // Id 0 stands for the screen here and gives the game's size; an unknown id gives 0 by 0.
    if (id == 0) return {static_cast<float>(screen_.game.width), static_cast<float>(screen_.game.height)};
    const TextureSlot* slot = textureSlot(id);
    return slot ? Vec2{static_cast<float>(slot->width), static_cast<float>(slot->height)} : Vec2{0, 0};
}

void GlesGraphics::touch(TextureId id, RectF area) {
    if (!textureSlot(id)) return;
    TextureSlot& slot = slotOf(id);
    slot.version = ++changes_;
    Change& kept = slot.changes[slot.nextChange];
    // The ring is about to overwrite its oldest entry, so the version of that entry is remembered.
    // If it was 40, an item stamped 39 can no longer learn what changed, while one stamped 40
    // still can.
    slot.forgotten = std::max(slot.forgotten, kept.version);
    kept = {slot.version, area};
    slot.nextChange = (slot.nextChange + 1) % kKeptChanges;
}

// True when all that changed for the item since `oldStamp` is drawing into textures that its
// material's shaders read only at the sprite's own texture coordinates, in areas still known;
// `area` is then where, in those coordinates, widened by a texel for filtering.
bool GlesGraphics::changedUvArea(const DrawItem& item, uint64_t oldStamp, RectF* area) const {
    // An item without a texture draws with the white one, as in stampOf.
    const TextureSlot* own = textureSlot(item.texture ? item.texture : white_);
    const MaterialSlot* material = materialSlot(item.material);
    // A change in the item's own texture or in its material may affect the whole item, so no
    // smaller area can be given.
    if (item.kind != DrawItem::Kind::Sprite || !own || own->version > oldStamp || !material ||
        material->version > oldStamp)
        return false;
    // Starts inside out, so the first change sets all four edges; with no change the size below
    // comes out as 0.
    float x0 = 1, y0 = 1, x1 = 0, y1 = 0;
    for (const auto& [name, texture] : material->textures) {
        const TextureSlot* read = textureSlot(texture);
        if (!read || read->version <= oldStamp) continue;
        // A change newer than the stamp has dropped out of the ring, so its area is unknown.
        if (read->forgotten > oldStamp) return false;
        // One pass that reads this texture elsewhere than at vUv is enough to refuse: a changed
        // texel could then show anywhere on the item.
        for (const Pass& pass : material->passes) {
            for (const Sampler& sampler : programs_[static_cast<size_t>(pass.program)].samplers)
                if (sampler.name == name && !sampler.atUv) return false;
        }
        // Linear filtering mixes in neighbouring texels. In a texture 256 wide, a change from 0.25
        // to 0.5 therefore reaches from 0.24609375 to 0.50390625.
        float tx = 1.0f / static_cast<float>(read->width), ty = 1.0f / static_cast<float>(read->height);
        for (const Change& c : read->changes) {
            if (c.version <= oldStamp) continue;
            x0 = std::min(x0, c.area.xMin() - tx), y0 = std::min(y0, c.area.yMin() - ty);
            x1 = std::max(x1, c.area.xMax() + tx), y1 = std::max(y1, c.area.yMax() + ty);
        }
    }
    // patchable passes null, as it wants only the yes or no.
    if (area) *area = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    return true;
}

bool GlesGraphics::patchable(const DrawItem& item, uint64_t oldStamp) const {
    return changedUvArea(item, oldStamp, nullptr);
}

RectF GlesGraphics::opaqueArea(TextureId texture) const {
    const TextureSlot* slot = textureSlot(texture ? texture : white_);
    // An unknown texture counts as covering nothing here and as visible everywhere in visibleArea,
    // so neither answer lets something be left out by mistake.
    return slot ? slot->opaqueArea : RectF{};
}

RectF GlesGraphics::visibleArea(TextureId texture) const {
    const TextureSlot* slot = textureSlot(texture ? texture : white_);
    return slot ? slot->visibleArea : RectF{0, 0, 1, 1};
}

// --- Shaders --------------------------------------------------------------------------------

std::string GlesGraphics::readShaderFile(const std::string& file, bool* found) {
    // A missing file gives an empty string with `found` false; an empty file gives the same string
    // with `found` true.
    std::ifstream in(setup_.contentRoot + "/shaders/" + file, std::ios::binary);
    *found = static_cast<bool>(in);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Fills `out` only on success. The error starts with the stage that failed, and programFor reads
// that start to name the right file. The caller still has to store the program.
bool GlesGraphics::buildProgram(const std::string& name, const std::string& vert, const std::string& frag,
                                Program& out, std::string* error) {
    std::string log;
    GLuint vs = compileShader(GL_VERTEX_SHADER, vert, log);
    if (!vs) {
        *error = "vertex shader: " + log;
        return false;
    }
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, frag, log);
    if (!fs) {
        glDeleteShader(vs);
        *error = "fragment shader: " + log;
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Locations take effect at linking, so they are set before it. Being the same in each program,
    // they let one vertex layout serve them all; a name the shader lacks, such as aColor in the
    // untinted one, does no harm.
    glBindAttribLocation(program, 0, "aPos");
    glBindAttribLocation(program, 1, "aUv");
    glBindAttribLocation(program, 2, "aColor");
    glLinkProgram(program);
    // The linked program keeps what it needs; the shaders themselves go as soon as nothing holds
    // them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buffer[1024] = {};
        glGetProgramInfoLog(program, sizeof buffer, nullptr, buffer);
        glDeleteProgram(program);
        *error = "link: " + oneLine(buffer);
        return false;
    }
    // A uniform the shader does not use has location -1, and GL ignores values set there.
    out = Program{name, program, glGetUniformLocation(program, "uMatrix"), glGetUniformLocation(program, "_Color"), {}};
    // glUniform1i below acts on the program in use. The cached index is reset because this switch
    // bypassed it.
    glUseProgram(program);
    currentProgram_ = -1;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char uniform[128] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof uniform, nullptr, &size, &type, uniform);
        if (type != GL_SAMPLER_2D) continue;
        // Samplers take units in the order the driver lists them, the first unit 0, the second
        // unit 1. This is set once and holds for the program's life.
        int unit = static_cast<int>(out.samplers.size());
        GLint location = glGetUniformLocation(program, uniform);
        glUniform1i(location, unit);
        out.samplers.push_back({uniform, location, unit});
    }
    // The cache grows to fit the program with the most samplers; new entries are 0, for nothing
    // known to be bound.
    if (boundUnits_.size() < out.samplers.size()) boundUnits_.resize(out.samplers.size(), 0);
    return true;
}

// The program index for a shader name, built on first use. A shader that cannot be built is
// reported once and then stands for the plain sprite shader.
int GlesGraphics::programFor(const std::string& shader) {
    if (auto it = programsByName_.find(shader); it != programsByName_.end()) return it->second;
    bool vertFound = false, fragFound = false;
    std::string vertFile = shader + ".vert", fragFile = shader + ".frag";
    std::string vert = readShaderFile(vertFile, &vertFound);
    // A shader may come as a fragment file alone. `vertFile` is changed too, so that an error
    // names the file that was really read.
    if (!vertFound) vert = readShaderFile(vertFile = "sprite.vert", &vertFound);
    std::string frag = readShaderFile(fragFile, &fragFound);
    bool builtin = shader == "sprite" || shader == "text";
    Program program;
    std::string error;
    if (!vertFound || !fragFound) {
        // When both files are missing, the fragment file is the one named.
        error = "shaders/" + (fragFound ? vertFile : fragFile) + ": shader file not found";
    } else if (!buildProgram(shader, vert, frag, program, &error)) {
        // Link errors do not start with "vertex" and so are put down to the fragment file.
        error = "shaders/" + (error.rfind("vertex", 0) == 0 ? vertFile : fragFile) + ": " + error;
    } else {
        // Worked out once from the source; changedUvArea relies on it to redraw only a part of an
        // item.
        for (Sampler& sampler : program.samplers) sampler.atUv = readsOnlyAtUv(vert, frag, sampler.name);
        program.textureTimesTint = codeOf(vert) == codeOf(kBuiltinVert) && codeOf(frag) == codeOf(kBuiltinSpriteFrag);
    }
    // The driver's compiler keeps what it needs to compile (Mesa: some 6 MB of built-in GLSL
    // functions) until told to let go; the next program rebuilds it in a few milliseconds.
    glReleaseShaderCompiler();
    if (!error.empty()) {
        if (builtin) {
            reportError(error + "; using the built-in " + shader + " shader");
            std::string unused;
            buildProgram(shader, kBuiltinVert, shader == "text" ? kBuiltinTextFrag : kBuiltinSpriteFrag, program,
                         &unused);
            glReleaseShaderCompiler();
            program.textureTimesTint = shader == "sprite";
        } else {
            reportError(error + "; drawing with the plain sprite shader instead");
            // This goes one level deep at most, since "sprite" is itself built in and takes the
            // other branch.
            int fallback = programFor("sprite");
            // The failed name points at the fallback, which is why the report comes once.
            programsByName_[shader] = fallback;
            return fallback;
        }
    }
    // Programs are only appended here, so the indices stored in material passes stay valid.
    programs_.push_back(std::move(program));
    int index = static_cast<int>(programs_.size()) - 1;
    programsByName_[shader] = index;
    return index;
}

// The untinted program, built on first use; the plain sprite shader if it cannot be built.
int GlesGraphics::untintedProgram() {
    const std::string name = "builtin:untinted";  // no shader file has this name
    if (auto it = programsByName_.find(name); it != programsByName_.end()) return it->second;
    Program program;
    std::string error;
    // Index 0 is what remains if the build fails.
    int index = 0;
    if (buildProgram(name, kUntintedVert, kUntintedFrag, program, &error)) {
        programs_.push_back(std::move(program));
        index = static_cast<int>(programs_.size()) - 1;
    } else {
        reportError("untinted sprite shader: " + error + "; drawing with the plain sprite shader");
    }
    glReleaseShaderCompiler();  // as after the other programs
    // A failure is stored as well, so the build is not tried again at each use.
    programsByName_[name] = index;
    return index;
}

// --- Materials ------------------------------------------------------------------------------

GlesGraphics::MaterialSlot* GlesGraphics::materialSlot(MaterialId id) {
    // Null for an id out of range as well as for a released one, so callers need just one test.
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
            slot.textures.emplace_back(property, path.empty() ? 0 : loadTexture(path));
        slot.color = desc.color;
    } else {
        // A bad name never reaches the file system, so it gets its own text; `error` is filled
        // only by the loader.
        reportError("material " + (safeName ? error : "\"" + name + "\": bad name") +
                    "; drawing with the plain sprite shader");
        slot.passes.push_back({programFor("sprite"), BlendMode::Premultiplied});
    }
    // Taken after the passes and textures are in place, so it is higher than the version of a
    // texture that loading them added.
    slot.version = ++changes_;
    materials_.push_back(std::move(slot));
    auto id = static_cast<MaterialId>(materials_.size() - 1);
    materialsByName_[name] = id;
    return id;
}

MaterialId GlesGraphics::cloneMaterial(MaterialId id) {
    const MaterialSlot* slot = materialSlot(id);
    if (!slot) return 0;
    // Passes, texture ids and colour are copied, but the textures themselves stay shared between
    // the two.
    MaterialSlot copy = *slot;
    copy.version = ++changes_;
    materials_.push_back(std::move(copy));
    return static_cast<MaterialId>(materials_.size() - 1);
}

void GlesGraphics::releaseMaterial(MaterialId id) {
    if (id == 0 || !materialSlot(id)) return;
    materials_[id] = MaterialSlot{};
    touchMaterial(id);
    for (auto it = materialsByName_.begin(); it != materialsByName_.end();) {
        it = it->second == id ? materialsByName_.erase(it) : std::next(it);
    }
}

void GlesGraphics::setTexture(MaterialId id, const std::string& property, TextureId texture) {
    MaterialSlot* slot = id == 0 ? nullptr : materialSlot(id);  // the shared plain material stays as it is
    if (!slot) return;
    // Needed even if the new texture is older than the one it replaces: without it the stamp could
    // go down or stay equal and the swap would be missed.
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
    if (id < materials_.size()) materials_[id].version = ++changes_;
}

// Changes whenever something the item reads besides its own fields may have changed: its
// texture's pixels, its material, the textures the material reads, or the glyph atlases.
uint64_t GlesGraphics::stampOf(const DrawItem& item) const {
    // Text reads no texture or material of its own, only atlases, so their common version is
    // enough.
    if (item.kind == DrawItem::Kind::Text) return atlasVersion_;
    const TextureSlot* texture = textureSlot(item.texture ? item.texture : white_);
    uint64_t stamp = texture ? texture->version : 0;
    if (const MaterialSlot* material = materialSlot(item.material)) {
        // All versions come from one counter, so the highest one moves with any change. With the
        // texture at 12, the material at 30 and a texture it reads at 41, the stamp is 41, and the
        // next change to any of them brings a higher number.
        stamp = std::max(stamp, material->version);
        for (const auto& entry : material->textures) {
            const TextureSlot* read = textureSlot(entry.second);
            stamp = std::max(stamp, read ? read->version : 0);
        }
    } else {
        // Inverting a small number gives a huge one, which no living material's stamp comes near.
        stamp = ~stamp;  // a released material: not the same as while it lived
    }
    return stamp;
}

TextureId GlesGraphics::textureOf(MaterialId id, const std::string& property) const {
    const MaterialSlot* slot = materialSlot(id);
    if (!slot) return 0;
    for (const auto& [name, value] : slot->textures)
        if (name == property) return value;
    return 0;
}

void GlesGraphics::setColor(MaterialId id, Rgba color) {
    if (MaterialSlot* slot = id == 0 ? nullptr : materialSlot(id)) {
        slot->color = color;
        slot->version = ++changes_;
    }
}

int GlesGraphics::passCount(MaterialId id) const {
    const MaterialSlot* slot = materialSlot(id);
    return slot ? static_cast<int>(slot->passes.size()) : 0;
}

// --- Glyph atlases --------------------------------------------------------------------------

bool GlesGraphics::openFont() {
    // Opening is tried once; after a failure later calls return false without touching the disk or
    // reporting again.
    if (font_ || fontFailed_) return static_cast<bool>(font_);
    std::string primary = setup_.fontPath, error;
    if (primary.empty()) primary = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";
    font_ = Font::open(primary, &error);
    // The second font is tried only when none was configured. A configured font that fails is
    // reported and not replaced.
    if (!font_ && setup_.fontPath.empty())
        font_ = Font::open("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", &error);
    if (!font_) {
        reportError(error + "; text will not be drawn");
        fontFailed_ = true;
    }
    return static_cast<bool>(font_);
}

// Atlases are baked per pixel size on first use, ASCII only until a text needs Latin-1 (then
// that size is baked again with both).
void GlesGraphics::releaseReplacedAtlases() {
    for (auto it = atlases_.begin(); it != atlases_.end();) {
        // Size 0 is the mark atlasFor puts on an atlas it has baked again. Releasing here
        // invalidates pointers to these atlases, so no batch may still need them.
        if (it->atlas.pixelSize == 0) {
            releaseTexture(it->texture);
            it = atlases_.erase(it);
        } else {
            ++it;
        }
    }
}

const GlyphAtlas* GlesGraphics::atlasFor(int pixelSize, bool latin1, TextureId& texture) {
    auto entry = atlases_.begin();
    while (entry != atlases_.end() && entry->atlas.pixelSize != pixelSize) ++entry;
    // An atlas with Latin-1 also serves plain ASCII text, so a size is baked twice at most while
    // it stays in the list.
    if (entry != atlases_.end() && (entry->atlas.latin1 || !latin1)) {
        // Marks the atlas as needed in this frame, which protects it from being dropped below.
        entry->lastUsed = frame_;
        texture = entry->texture;
        return &entry->atlas;
    }
    if (!openFont()) return nullptr;
    // A size baked again for Latin-1 drops nothing. If all eight atlases were used this frame,
    // none can go and the list grows to nine.
    if (entry == atlases_.end() && atlases_.size() >= kMaxAtlases) {
        // Only an atlas unused this frame may go: earlier batches of this frame may still need it.
        auto oldest = atlases_.end();
        for (auto it = atlases_.begin(); it != atlases_.end(); ++it)
            if (it->lastUsed < frame_ && (oldest == atlases_.end() || it->lastUsed < oldest->lastUsed)) oldest = it;
        if (oldest != atlases_.end()) {
            releaseTexture(oldest->texture);
            atlases_.erase(oldest);
            entry = atlases_.end();  // the erase moved the end: the old one no longer is
        }
    }
    AtlasEntry baked;
    // Baked before the old atlas is marked, so after a failure the ASCII-only one is still found
    // for later text.
    if (!font_->bake(pixelSize, baked.atlas, latin1)) return nullptr;
    // The ASCII-only atlas it replaces may still be used by batches drawn earlier this frame:
    // it is only marked here and released by the next beginFrame().
    if (entry != atlases_.end()) entry->atlas.pixelSize = 0;
    GLuint id = makeGlTexture(baked.atlas.width, baked.atlas.height, GL_ALPHA, baked.atlas.alpha.data(),
                              spareName(spareTextureNames_));
    baked.texture = addTexture(id, baked.atlas.width, baked.atlas.height);
    // Text items take this as their stamp, so all of them count as changed after a bake.
    ++atlasVersion_;
    baked.lastUsed = frame_;
    baked.atlas.alpha = {};  // on the GPU now
    atlases_.push_back(std::move(baked));
    // Read from the stored entry, as `baked` has been moved from. The pointer returned leads into
    // atlases_ and should not be kept past a later bake or release.
    texture = atlases_.back().texture;
    return &atlases_.back().atlas;
}

// --- A lost context ---------------------------------------------------------------------------

bool GlesGraphics::rebuildAfterContextLoss(std::string* error) {
    // glGetString returns null when no context is current; stopping here leaves all state as it
    // was.
    if (!glGetString(GL_VERSION)) {
        if (error) *error = "graphics: no current OpenGL ES 2 context to rebuild in";
        return false;
    }
    makeBuffers();
    // The caches describe the old context. Left alone, they would suppress the first binds in the
    // new one.
    currentProgram_ = currentBlend_ = -1;
    boundUnits_.assign(boundUnits_.size(), 0);
    bound_.valid = false;
    // The names kept for reuse went with the old context.
    spareTextureNames_.clear();
    // They are dropped, not deleted: in the new context the same numbers may belong to other
    // objects.
    spareFramebufferNames_.clear();

    // A slot given up without a GL call: what it named is gone with the old context.
    auto forget = [this](TextureId id) {
        TextureSlot& slot = slotOf(id);
        // The generation is raised as in releaseTexture, so ids held for the old atlases no longer
        // match.
        uint32_t generation = (slot.generation + 1) & (~0u >> kSlotBits);
        slot = TextureSlot{};
        slot.generation = generation;
        freeTextureSlots_.push_back(slotIndexOf(id));
    };
    // Glyph atlases are baked again when text next needs them.
    for (AtlasEntry& entry : atlases_) forget(entry.texture);
    atlases_.clear();
    ++atlasVersion_;
    // Turns the map round to find a file by id. If several paths share an id, one is kept; that
    // happens with the placeholder, which is restored from its pixels and needs no path.
    std::unordered_map<TextureId, std::string> paths;
    for (const auto& [path, id] : texturesByPath_) paths.emplace(id, path);
    for (size_t i = 0; i < textures_.size(); ++i) {
        if (!textures_[i].alive) continue;
        // Built again exactly as addTexture made it, so the ids callers hold stay good.
        TextureId id = (textures_[i].generation << kSlotBits) | static_cast<TextureId>(i + 1);
        TextureSlot& slot = textures_[i];
        if (slot.framebuffer) {
            // The old names mean nothing now; if no new target can be made, the slot is left with
            // 0.
            slot.texture = slot.framebuffer = 0;
            // A render target of the same size, empty: made and checked as the first one was,
            // in a slot of its own that is then given up.
            TextureId fresh = createRenderTarget(slot.width, slot.height);
            if (fresh) {
                // Indexed afresh and not through `slot`: createRenderTarget may have grown
                // textures_ and moved it. The temporary slot receives the zeros and is then given
                // up, so the loop passes over it if it comes later.
                std::swap(textures_[i].texture, slotOf(fresh).texture);
                std::swap(textures_[i].framebuffer, slotOf(fresh).framebuffer);
                forget(fresh);
            }
        } else if (!slot.pixels.empty()) {
            slot.texture = makeGlTexture(slot.width, slot.height, GL_RGBA, slot.pixels.data());
        } else if (auto path = paths.find(id); path != paths.end()) {
            DecodedPicture picture = decodePicture(path->second);
            // Callers laid out their sprites by the old size, so a file that changed size is
            // treated like a broken one.
            if (!picture.error.empty() || picture.image.width != slot.width || picture.image.height != slot.height) {
                reportError("texture " + (picture.error.empty() ? path->second + ": changed size" : picture.error) +
                            "; showing nothing in its place after the lost context");
                // One transparent pixel takes its place; the slot keeps its width and height, so
                // layout does not shift.
                picture.image.width = picture.image.height = 1;
                picture.image.rgba.assign(4, 0);
            }
            slot.texture =
                makeGlTexture(picture.image.width, picture.image.height, GL_RGBA, picture.image.rgba.data());
        }
        // Each restored texture counts as changed, so whatever was drawn from it is drawn again.
        touch(id);
    }
    for (Layer& layer : layers_) layer.run.invalidate();  // their targets are empty again

    // Shaders: built again in the order they were first asked for, so the materials' program
    // numbers still hold (a program that now builds otherwise is mapped where it landed).
    std::vector<Program> old = std::move(programs_);
    // A moved-from vector has no promised content, so it is emptied before programs are added.
    programs_.clear();
    programsByName_.clear();
    // Maps old index to new. If program 1 no longer builds while sprite is program 0, moved[1]
    // becomes 0 and its passes draw with the sprite shader.
    std::vector<int> moved(old.size(), 0);
    for (size_t i = 0; i < old.size(); ++i)
        moved[i] = old[i].name == "builtin:untinted" ? untintedProgram() : programFor(old[i].name);
    for (MaterialSlot& material : materials_) {
        for (Pass& pass : material.passes) {
            auto index = static_cast<size_t>(pass.program);
            if (pass.program >= 0 && index < moved.size()) pass.program = moved[index];
        }
        // Cached drawing made with the old programs must not pass as current.
        material.version = ++changes_;
    }
    // Making the render targets changed the binding, so the screen is bound again before
    // returning.
    glBindFramebuffer(GL_FRAMEBUFFER, screen_.framebuffer);
    return true;
}

}  // namespace sp
