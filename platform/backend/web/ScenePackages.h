// The later scenes' files, fetched while the game plays: the page starts with the first scene's
// package (sudsypaws.data) and this fetches the others one after the other, in build order, as
// dev/web-pack.mjs made them and listed them in CONTENT/packages.json. Each package's files are
// written into the in-memory file system under the content folder; a scene is ready once its
// package and all before it are in (Scenes::holdUntilReady waits for that).
//
//   ScenePackages packages("/content", log);
//   engine.scenes().holdUntilReady([&](const std::string& s) { return packages.ready(s); });
//   ...after each frame: packages.update(nowMs);
//
// Errors: a missing or broken packages.json gives one error line and every scene counts as
// ready (the files are then all in the first package, or missing and reported as such). A
// failed fetch gives one warning line and is tried again after kRetryMs, for as long as it fails.
#pragma once

#include <string>
#include <vector>

#include "core/Log.h"

namespace sp {

class ScenePackages {
public:
    static constexpr double kRetryMs = 3000;

    ScenePackages(std::string contentDir, Log& log);
    bool ready(const std::string& scene) const;
    // Looks at the fetch under way and starts the next; `nowMs` is the page's clock.
    void update(double nowMs);
    // Packages in so far, of how many.
    size_t arrived() const { return arrived_; }
    size_t count() const { return packages_.size(); }

private:
    struct Package {
        std::string file;
        std::vector<std::string> scenes;
    };
    std::string contentDir_;
    Log& log_;
    std::vector<Package> packages_;
    size_t arrived_ = 0;
    bool fetching_ = false;
    bool listed_ = true;  // false when packages.json could not be read: nothing waits
    double retryAt_ = 0;
};

}  // namespace sp
