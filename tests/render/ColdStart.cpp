// Cold start of the window: from process start to the first presented frame.
//   xvfb-run -a -s '-screen 0 540x960x24' build/tests/render/sp_render_coldstart
// With a file name argument it also saves the frame as PNG, to look at.
// Prints "cold start: N ms to the first present" (N counts from the kernel's start time of the
// process, so it includes loading the shared libraries) and exits 0, or 1 with the error.
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "render/Display.h"
#include "render/Png.h"

namespace {

// Milliseconds since this process started, from /proc (10 ms ticks) and the boot-time clock.
double msSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t pos = text.rfind(')');
    if (pos == std::string::npos) return -1;
    std::string rest = text.substr(pos + 2);
    unsigned long long startTicks = 0;
    int field = 3;
    for (size_t i = 0, begin = 0; i <= rest.size(); ++i) {
        if (i == rest.size() || rest[i] == ' ') {
            if (field == 22) startTicks = std::stoull(rest.substr(begin, i - begin));
            ++field;
            begin = i + 1;
        }
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    double nowMs = now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    return nowMs - startTicks * 1000.0 / sysconf(_SC_CLK_TCK);
}

const auto kMainEntered = std::chrono::steady_clock::now();

}  // namespace

int main(int argc, char** argv) {
    sp::RenderSetup setup;
    setup.contentRoot = SP_TEST_CONTENT_DIR;
    std::string error;
    auto display = sp::Display::createWindow(sp::Display::kPortraitWidth, sp::Display::kPortraitHeight, true, &error, setup);
    if (!display) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    sp::Graphics& g = display->graphics();
    sp::TouchState touch;
    display->pollEvents(touch);
    sp::TextureId brush = g.loadTexture("textures/eraser.png");
    sp::CameraView camera;
    camera.clearColor = {0.55f, 0.8f, 0.95f, 1};
    g.beginFrame();
    g.renderCamera(camera, {sp::DrawItem::sprite(brush, {-2, -2, 4, 4}, sp::Affine2{}, {1, 0.6f, 0.8f, 1}),
                            sp::DrawItem::textLine("Sudsy Paws", 0.8f, sp::Affine2::trs({0, 3, 0}, 0, {1, 1, 1}))});
    g.endFrame();
    std::vector<uint8_t> shot;
    int w = 0, h = 0;
    if (argc > 1) g.readPixels(shot, w, h);
    display->present();
    double total = msSinceProcessStart();
    double inMain = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kMainEntered).count();
    std::printf("cold start: %.0f ms to the first present (%.1f ms after static start-up)\n", total, inMain);
    if (argc > 1 && !sp::writePngRgb(argv[1], w, h, shot.data(), &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
