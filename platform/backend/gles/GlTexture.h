// One GL texture object made and filled (linear filtering, clamped edges), for the files of
// GlesGraphics that make textures: pictures, created textures, targets, glyph atlases.
#pragma once

#include <GLES2/gl2.h>

namespace sp {

// `id`: a texture name to use again, or 0 for a new one. `pixels` may be null (storage only).
GLuint makeGlTexture(int width, int height, GLenum format, const void* pixels, GLuint id = 0);

}  // namespace sp
