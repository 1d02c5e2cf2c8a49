// The least a window can cost here: a bare SDL window with an OpenGL ES 2 context that only
// clears and presents, 540x960 with vsync off, drawn with the game's raster thread count. What
// the game spends beyond these figures is its own; what the peers spend below them no program
// on this machine can. bench/run.sh prints them beside the game and the peers.
//
//   window_floor cold          one frame presented, then exit (time it from outside)
//   window_floor frames N      N frames; prints "ms_per_frame=..." for them
#include <SDL.h>
#include <GLES2/gl2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend/gles/RasterThreads.h"
#include "render/Graphics.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

int usage() {
    std::fprintf(stderr, "usage: window_floor cold | window_floor frames N (N from 1 to 1000000)\n");
    return 2;
}

void frame(SDL_Window* window) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    glClearColor(0.55f, 0.8f, 0.95f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
}

}  // namespace

int main(int argc, char** argv) {
    bool cold = argc == 2 && std::strcmp(argv[1], "cold") == 0;
    long frames = 1;
    if (!cold) {
        if (argc != 3 || std::strcmp(argv[1], "frames") != 0) return usage();
        char* end = nullptr;
        frames = std::strtol(argv[2], &end, 10);
        if (*end != '\0' || frames < 1 || frames > 1000000) return usage();
    }
    sp::RenderSetup setup;
    setup.contentRoot = SP_BENCH_CONTENT_DIR;
    sp::chooseRasterThreads(kWidth, kHeight, setup);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "window_floor: no video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("window_floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                          kHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "window_floor: no OpenGL ES 2 window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    frame(window);  // the first frame pays for the driver's set-up; the timed ones do not
    auto start = std::chrono::steady_clock::now();
    for (long i = 0; !cold && i < frames; ++i) frame(window);
    auto end = std::chrono::steady_clock::now();
    if (!cold)
        std::printf("ms_per_frame=%.4f\n", std::chrono::duration<double, std::milli>(end - start).count() / double(frames));
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
