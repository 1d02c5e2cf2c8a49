#include "Monkey.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/Engine.h"
#include "core/Scenes.h"
#include "physics/Physics2D.h"

// Under AddressSanitizer the heap in use is its own count; elsewhere glibc's.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SP_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SP_ASAN 1
#endif
#ifdef SP_ASAN
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace sp {
namespace {

// The game's own error lines (the timed destroy without a target says this, on purpose).
constexpr const char* kGameErrors[] = {
    "The Target you trying to destroy is not assigned (Null Reference)--Manual Error Shown by Developer",
};

constexpr double kMegabyte = 1024.0 * 1024.0;
// The first visit of each scene in the monkey's own turn is this short, so that every scene has
// been seen early in a short run and the rest of it shows whether memory stays flat.
constexpr long kTourFrames = 1200;
// Memory may grow by this much after every scene's first visit (each scene's pictures, sounds
// and caches are in by then).
constexpr double kAllowedGrowthMb = 2.0;
constexpr long kSampleFrames = 60;  // memory is looked at once a second of game time

// The bytes the allocator has handed out and not had back (the GL driver's textures are among
// them): the sanitizer's count when it stands in for malloc (its freed memory waits in a
// quarantine and swells the resident size), glibc's otherwise.
double heapMegabytes() {
#ifdef SP_ASAN
    return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / kMegabyte;
#elif defined(__GLIBC__)
    struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / kMegabyte;
#else
    return 0;
#endif
}

// Whether the resident size follows the game's own memory (not under a sanitizer).
constexpr bool kResidentIsTheGames =
#ifdef SP_ASAN
    false;
#else
    true;
#endif

double residentMegabytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long pages = 0, resident = 0;
    int got = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return got == 2 ? static_cast<double>(resident) * 4096.0 / kMegabyte : 0;
}

}  // namespace

bool Monkey::expectedError(const std::string& line) {
    for (const char* e : kGameErrors) {
        if (line == e) return true;
    }
    return false;
}

Monkey::Monkey(Engine& engine, uint64_t seed, long sceneFrames)
    : engine_(engine), random_(seed), sceneFrames_(sceneFrames > 0 ? sceneFrames : 3600) {
    listener_ = engine_.log().addListener([this](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error && !expectedError(line)) ++sceneErrors_;
    });
    scene_ = engine_.scenes().currentName();
    nextScene_ = engine_.scenes().buildIndex() + 1;
    last_ = std::chrono::steady_clock::now();
}

Monkey::~Monkey() { engine_.log().removeListener(listener_); }

// Most touches land on something touchable; some on any object, some anywhere on the screen.
Vec2 Monkey::randomTarget() {
    Vec2 screen{random_.range(0.0f, static_cast<float>(engine_.input().screenWidth())),
                random_.range(0.0f, static_cast<float>(engine_.input().screenHeight()))};
    Camera* cam = engine_.mainCamera();
    int roll = random_.range(0, 10);
    if (!cam || roll >= 8) return screen;
    std::vector<Object*> candidates;
    engine_.world().forEachObject([&](Object& o) {
        if (o.activeInHierarchy() && (roll >= 6 || o.get<Collider2D>())) candidates.push_back(&o);
    });
    if (candidates.empty()) return screen;
    Object* o = candidates[static_cast<size_t>(random_.range(0, static_cast<int>(candidates.size())))];
    return engine_.input().worldToScreen(*cam, o->position());
}

void Monkey::startGesture() {
    from_ = randomTarget();
    int kind = random_.range(0, 3);  // a tap, a drag, or a hold
    to_ = kind == 1 ? randomTarget() : from_;
    moveFrames_ = kind == 1 ? random_.range(5, 90) : 0;
    holdFrames_ = kind == 0 ? 1 : kind == 1 ? random_.range(0, 10) : random_.range(10, 180);
    restFrames_ = random_.range(1, 30);
    gestureFrame_ = 0;
    pressed_ = true;
    ++touches_;
}

TouchState Monkey::next() {
    if (!pressed_) {
        if (restFrames_-- > 0) return touch_ = {false, touch_.x, touch_.y};
        startGesture();
    }
    long k = gestureFrame_++;
    if (k < moveFrames_) {
        float t = static_cast<float>(k) / static_cast<float>(moveFrames_);
        return touch_ = {true, from_.x + (to_.x - from_.x) * t, from_.y + (to_.y - from_.y) * t};
    }
    if (k < moveFrames_ + holdFrames_) return touch_ = {true, to_.x, to_.y};
    pressed_ = false;
    return touch_ = {false, to_.x, to_.y};
}

void Monkey::reportMinute() {
    Memory now = measure();
    std::printf("monkey: minute %d (%s): %ld frames, %.2f ms a frame (max %.2f), %zu objects, %.1f MB (heap %.1f MB)\n",
                minute_, scene_.c_str(), minuteFrames_,
                minuteFrames_ ? frameMs_ / static_cast<double>(minuteFrames_) : 0.0, maxFrameMs_,
                engine_.world().objectCount(), now.resident, now.heap);
    std::fflush(stdout);
    minuteFrames_ = 0;
    frameMs_ = maxFrameMs_ = 0;
}

// Memory now, kept as the highest seen before every scene had its first visit (the baseline) or
// after it.
Monkey::Memory Monkey::measure() {
    Memory now{residentMegabytes(), heapMegabytes()};
    if (startMemory_.resident == 0) startMemory_ = now;
    Memory& highest = toured_ ? highestAfter_ : baseline_;
    highest.resident = std::max(highest.resident, now.resident);
    highest.heap = std::max(highest.heap, now.heap);
    lastMemory_ = now;
    return now;
}

void Monkey::endScene() {
    measure();
    visited_.insert(scene_);
    std::printf("monkey: %s: %ld frames, %ld touches, %s\n", scene_.c_str(), frame_ - sceneStart_, touches_,
                sceneErrors_ ? (std::to_string(sceneErrors_) + " unexpected error lines (above)").c_str()
                             : "no unexpected error");
    std::fflush(stdout);
    totalErrors_ += sceneErrors_;
    sceneErrors_ = 0;
    touches_ = 0;
    sceneStart_ = frame_;
    if (toured_) return;
    Scenes& scenes = engine_.scenes();
    for (int i = 0; i < scenes.sceneCount(); ++i) {
        if (!visited_.count(scenes.nameAt(i))) return;
    }
    toured_ = true;
    touredAtMinute_ = minute_;
    highestAfter_ = baseline_;
}

bool Monkey::memoryHeld() {
    if (!toured_) {
        std::printf("monkey: memory: %.1f MB at the start, %.1f MB at the end (heap %.1f, %.1f MB); not every scene "
                    "was visited, so its growth is not judged\n",
                    startMemory_.resident, lastMemory_.resident, startMemory_.heap, lastMemory_.heap);
        return true;
    }
    double heapGrowth = highestAfter_.heap - baseline_.heap;
    double residentGrowth = highestAfter_.resident - baseline_.resident;
    bool held = heapGrowth <= kAllowedGrowthMb && (!kResidentIsTheGames || residentGrowth <= kAllowedGrowthMb);
    std::printf("monkey: memory: %.1f MB at the start, %.1f MB at the end (heap %.1f, %.1f MB); after every scene's "
                "first visit (minute %d) it grew by %.1f MB resident, %.1f MB heap: %s\n",
                startMemory_.resident, lastMemory_.resident, startMemory_.heap, lastMemory_.heap, touredAtMinute_,
                residentGrowth, heapGrowth,
                held ? "flat" : ("more than the " + std::to_string(static_cast<int>(kAllowedGrowthMb)) + " MB allowed").c_str());
    return held;
}

void Monkey::afterFrame() {
    auto now = std::chrono::steady_clock::now();
    double ms = std::chrono::duration<double, std::milli>(now - last_).count();
    last_ = now;
    ++frame_;
    ++minuteFrames_;
    frameMs_ += ms;
    if (ms > maxFrameMs_) maxFrameMs_ = ms;
    if (frame_ % kSampleFrames == 0) measure();
    if (static_cast<int>(engine_.time().time / 60.0) > minute_) {
        ++minute_;
        reportMinute();
    }
    // Two frames after the monkey's load the scene has been replaced: by another, or by itself
    // again (or the load was refused), which also ends the visit.
    bool reloaded = awaitingLoad_ && frame_ - requestedAt_ == 2;
    if (engine_.scenes().currentName() != scene_ || reloaded) {  // by the game itself or by the monkey
        endScene();
        scene_ = engine_.scenes().currentName();
        awaitingLoad_ = false;
    }
    long visitFrames = loadsAsked_ < engine_.scenes().sceneCount() ? std::min(sceneFrames_, kTourFrames) : sceneFrames_;
    if (frame_ - requestedAt_ >= visitFrames && engine_.scenes().sceneCount() > 0) {
        // Time for the next scene in build order, wherever the game has gone meanwhile: loaded at
        // the end of the coming frame.
        nextScene_ %= engine_.scenes().sceneCount();
        engine_.scenes().load(nextScene_++);
        ++loadsAsked_;
        requestedAt_ = frame_;
        awaitingLoad_ = true;
    }
}

bool Monkey::finish() {
    if (minuteFrames_ > 0) {
        ++minute_;
        reportMinute();
    }
    endScene();
    bool memoryFlat = memoryHeld();
    std::printf("monkey: %d minute%s of game time, %s%s\n", minute_, minute_ == 1 ? "" : "s",
                totalErrors_ ? (std::to_string(totalErrors_) + " unexpected error lines").c_str() : "no unexpected error",
                memoryFlat ? "" : ", memory grew");
    return totalErrors_ == 0 && memoryFlat;
}

}  // namespace sp
