// Scene loading by name or build index, at once or asynchronously. The build list
// (content/scenes/build.json) gives each scene its index; scene NAME is content/scenes/NAME.json.
//
//   scenes().load("Sudhollow");       // replaces the scene at the end of this frame
//   scenes().loadAsync(2);            // the same, one frame later
//   scenes().buildIndex();            // the index of the scene on screen (-1 before the first)
//
// A scene that cannot be read (missing, malformed, an unknown type or field, a wrong value, a
// reference to nothing) is reported in one error line naming the file, the object path and the
// field; the scene on screen stays as it was. Objects marked to survive loads stay.
//
// Where a scene's files arrive later than the game starts (the browser fetches each scene's
// pictures and sounds while the one before plays), holdUntilReady() names a check: a requested
// load waits, the scene on screen playing on, until the check says the scene's files are in.
//
// readAhead("Sudhollow") says a scene will load soon: the reader set with onReadAhead (the run's
// pictures, on worker threads) starts on its files while the scene on screen plays. Only a hint:
// a load is the same, frame for frame, whether that reading finished or not.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sp {

class Engine;
struct SceneDocument;

// The scene names of CONTENT/scenes/build.json in build order; false with `error` set (the file
// named) when it cannot be read or is not {"scenes": [names]}.
bool readBuildList(const std::string& contentDir, std::vector<std::string>& names, std::string* error);

// Scene files of the build list read ahead of their load, each parsed and expanded once: the
// harness lists the start scenes' pictures from them before the engine exists, then hands them
// to the engine's scenes, whose load builds each from its document instead of reading the file
// again. A document is kept only until its scene is built, so later loads read the file as it
// is then, and nothing stays in memory for the rest of the run.
class SceneDocuments {
public:
    explicit SceneDocuments(std::string contentDir);
    ~SceneDocuments();
    SceneDocuments(SceneDocuments&&) noexcept;
    SceneDocuments& operator=(SceneDocuments&&) noexcept;
    // The document of scene `name` (CONTENT/scenes/NAME.json), read on the first ask and kept.
    const SceneDocument& read(const std::string& name);
    // The kept document of `name`, no longer kept; read now when there is none.
    std::unique_ptr<SceneDocument> take(const std::string& name);

private:
    std::string contentDir_;
    std::map<std::string, std::unique_ptr<SceneDocument>, std::less<>> kept_;
};

class Scenes {
public:
    Scenes(Engine& engine, std::string contentDir);

    // Reads the build list; false with `error` set when it cannot.
    bool readBuildList(std::string* error);
    int sceneCount() const { return static_cast<int>(names_.size()); }
    int indexOf(const std::string& name) const;
    // The build index a text names ("2"), or -1 when it is not one (a scene name): one to nine
    // decimal digits, no sign or space. Whether the index is in the list is for the caller.
    static int parseIndex(const std::string& text);
    const std::string& nameAt(int index) const;

    void load(const std::string& name) { request(name, false); }
    void load(int index) { request(nameAt(index), false, index); }
    void loadAsync(const std::string& name) { request(name, true); }
    void loadAsync(int index) { request(nameAt(index), true, index); }

    int buildIndex() const { return current_; }
    const std::string& currentName() const { return currentName_; }
    // Scenes loaded so far (each successful replacement counts one).
    uint64_t loadCount() const { return loadCount_; }
    // A load is due at the end of the current frame (it may still fail).
    bool replacesThisFrame() const { return hasPending_ && framesToWait_ == 0 && (!ready_ || ready_(pending_)); }
    // Loads now (used at start-up and by tests); false with `error` set on failure. A text that
    // parseIndex reads as an index loads that index.
    bool loadNow(const std::string& nameOrIndex, std::string* error);
    bool loadNow(int index, std::string* error);
    bool loadFile(const std::string& path, std::string* error);  // a scene outside the build list
    // Applies a load whose time has come; the engine calls this in its cleanup phase.
    void applyPending();
    // A requested load (by load or loadAsync) is applied only once `ready(name)` is true; null
    // (the default) takes every scene as ready. loadNow does not wait.
    void holdUntilReady(std::function<bool(const std::string& name)> ready) { ready_ = std::move(ready); }
    // Documents read ahead (SceneDocuments): the next load of each scene builds from its own.
    void keepDocuments(SceneDocuments documents) { documents_ = std::move(documents); }
    // Starts reading a build scene's files ahead of its load (see above); nothing without a
    // reader. Asked again before a scene loads, it does nothing more.
    void readAhead(const std::string& name) {
        if (!readAhead_ || name == readAheadOf_ || indexOf(name) < 0) return;
        readAheadOf_ = name;
        readAhead_(name);
    }
    void onReadAhead(std::function<void(const std::string& name)> reader) { readAhead_ = std::move(reader); }
    // A load was requested and waits for its scene's files.
    bool waitingForFiles() const { return hasPending_ && framesToWait_ == 0 && ready_ && !ready_(pending_); }

private:
    void request(const std::string& name, bool async, int index = -1);
    bool replaceWith(const std::string& name, const SceneDocument& document, std::string* error);

    Engine& engine_;
    std::string contentDir_;
    SceneDocuments documents_;
    std::vector<std::string> names_;
    int current_ = -1;
    std::string currentName_;
    std::string pending_;
    bool pendingAsync_ = false;
    bool hasPending_ = false;
    int framesToWait_ = 0;
    uint64_t loadCount_ = 0;
    std::function<bool(const std::string&)> ready_;
    std::function<void(const std::string&)> readAhead_;
    std::string readAheadOf_;  // the scene read ahead since the last load
};

}  // namespace sp
