/*
 * Fetches the listed packages one at a time and answers whether a scene's files are in. The
 * constructor reads the list; update() then starts a fetch, polls its outcome on later calls and
 * moves on or waits to retry. arrived_ is both the number of finished packages and the index of
 * the next one, and the page's callbacks report through a single state on Module, so two fetches
 * must not overlap.
 */
#include "ScenePackages.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "core/TextFile.h"

namespace sp {

namespace {

// Fetches package `url` and unpacks it under `root` (see dev/web-pack.mjs for its layout); the
// outcome is left in Module.spPackageState: 1 when its files are written, 2 when it failed.
EM_JS(void, startFetch, (const char* url, const char* root), {
    var address = UTF8ToString(url), folder = UTF8ToString(root);
    Module.spPackageState = 0;
    fetch(address).then(function(response) {
        // fetch() resolves for a 404 too; throwing sends such answers to the same catch as a
        // network failure.
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.arrayBuffer();
    }).then(function(buffer) {
        // A little-endian 32-bit length comes first, then that many bytes of JSON, then the files'
        // bytes back to back. With a length of 100 the first file starts at byte 104, and if its
        // size is 50 the second starts at 154.
        var length = new DataView(buffer).getUint32(0, true);
        var files = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, length)));
        var at = 4 + length;
        files.forEach(function(f) {
            if (at + f.size > buffer.byteLength || f.path.indexOf('..') >= 0) throw new Error('damaged package');
            var path = folder + '/' + f.path;
            FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
            FS.writeFile(path, new Uint8Array(buffer, at, f.size));
            at += f.size;
        });
        // The loop above runs synchronously, so update() cannot see 1 while files are still being
        // written.
        Module.spPackageState = 1;
    }).catch(function(error) {
        Module.spPackageError = String(error && error.message || error);
        Module.spPackageState = 2;
    });
});

EM_JS(int, fetchState, (), { return Module.spPackageState || 0; });

EM_JS(char*, fetchError, (), {
    var text = Module.spPackageError || 'unknown error';
    var size = lengthBytesUTF8(text) + 1, at = _malloc(size);
    stringToUTF8(text, at, size);
    return at;
});

}  // namespace

ScenePackages::ScenePackages(std::string contentDir, Log& log) : contentDir_(std::move(contentDir)), log_(log) {
    std::string path = contentDir_ + "/packages.json", text, error;
    nlohmann::json list;
    if (readTextFile(path, "package list", text, &error)) list = nlohmann::json::parse(text, nullptr, false);
    // An unread file leaves list null and bad JSON leaves it discarded; neither is an object, so
    // this one test covers both.
    if (!list.is_object() || !list.contains("packages") || !list["packages"].is_array()) {
        log_.error(error.empty() ? path + ": expected {\"packages\": [...]}; every scene counts as ready" : error);
        listed_ = false;
        return;
    }
    for (const auto& p : list["packages"]) {
        if (!p.is_object() || !p.contains("file") || !p["file"].is_string() || !p.contains("scenes") || !p["scenes"].is_array()) {
            log_.error(path + ": a package needs \"file\" and \"scenes\"; every scene counts as ready");
            // Packages accepted before the bad entry go too, which leaves update() nothing to
            // fetch.
            packages_.clear();
            listed_ = false;
            return;
        }
        Package package{p["file"].get<std::string>(), {}};
        for (const auto& s : p["scenes"])
            if (s.is_string()) package.scenes.push_back(s.get<std::string>());
        packages_.push_back(std::move(package));
    }
}

bool ScenePackages::ready(const std::string& scene) const {
    if (!listed_) return true;
    for (size_t i = 0; i < packages_.size(); ++i) {
        // With arrived_ at 1, scenes of packages_[0] are ready and those of packages_[1] are not.
        // A scene listed twice follows its first package.
        for (const auto& s : packages_[i].scenes)
            if (s == scene) return i < arrived_;
    }
    return true;  // not in a later package: its files came first
}

void ScenePackages::update(double nowMs) {
    if (arrived_ >= packages_.size()) return;
    if (fetching_) {
        int state = fetchState();
        if (state == 0) return;
        fetching_ = false;
        if (state == 1) {
            ++arrived_;
        } else {
            char* why = fetchError();
            log_.warning("Could not fetch " + packages_[arrived_].file + " (" + why + "): trying again in " +
                         std::to_string(int(kRetryMs / 1000)) + " s");
            free(why);
            // arrived_ stays put, so the same package is asked for again: a failure seen at 10000
            // ms is retried from 13000 ms.
            retryAt_ = nowMs + kRetryMs;
        }
        return;
    }
    if (nowMs < retryAt_ || arrived_ >= packages_.size()) return;
    startFetch(packages_[arrived_].file.c_str(), contentDir_.c_str());
    fetching_ = true;
}

}  // namespace sp
