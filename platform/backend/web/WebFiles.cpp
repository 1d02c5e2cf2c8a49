/*
 * Hands a saved file to the browser and spots new files in a folder. Both public functions go
 * through hand(), which reads the whole file and passes its bytes to the page's script for a
 * download or a share. NewFiles keeps the paths it has seen in a set, so scan() lists the folder
 * and returns just the additions.
 */
#include "WebFiles.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace sp {

namespace {

// Wraps `size` bytes at `bytes` in a File named `name`, then shares or downloads it.
EM_JS(void, handOver, (const char* name, const char* type, const unsigned char* bytes, int size, int share), {
    var fileName = UTF8ToString(name), mime = UTF8ToString(type);
    var data = HEAPU8.slice(bytes, bytes + size);
    var download = function() {
        var url = URL.createObjectURL(new Blob([data], { type: mime }));
        var link = document.createElement('a');
        link.href = url;
        link.download = fileName;
        document.body.appendChild(link);
        link.click();
        link.remove();
        // The browser may still be reading the blob after the click, so its URL is released ten
        // seconds later.
        setTimeout(function() { URL.revokeObjectURL(url); }, 10000);
    };
    if (!share) return download();
    var file = new File([data], fileName, { type: mime });
    if (!(navigator.canShare && navigator.share && navigator.canShare({ files: [file] }))) return download();
    // The share sheet opens only within a person's gesture: now, or at the end of the next touch.
    var share = function(last) {
        navigator.share({ files: [file], title: fileName }).catch(function(e) {
            // AbortError means the person closed the share sheet, so no download follows; other
            // refusals fall back to one.
            if (e && e.name !== 'AbortError') download();
        });
        return true;
    };
    if (Module.whenGesture) Module.whenGesture(share); else share();
});

bool hand(const std::string& path, const std::string& type, bool share) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return false;
    std::string name = std::filesystem::path(path).filename().string();
    // The script copies the bytes and strings before it returns, so these locals may go away even
    // when sharing waits for a later touch.
    handOver(name.c_str(), type.c_str(), bytes.data(), static_cast<int>(bytes.size()), share ? 1 : 0);
    return true;
}

}  // namespace

bool offerDownload(const std::string& path, const std::string& type) { return hand(path, type, false); }
bool shareFile(const std::string& path, const std::string& type) { return hand(path, type, true); }

NewFiles::NewFiles(std::string folder, std::string extension)
    : folder_(std::move(folder)), extension_(std::move(extension)) {
    for (auto& path : list()) seen_.insert(path);
}

std::vector<std::string> NewFiles::list() const {
    std::vector<std::string> paths;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder_, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        // The extension is compared with its dot and by case: ".png" does not match "a.PNG". A
        // missing folder gives an empty list.
        if (it->is_regular_file(ec) && it->path().extension() == extension_) paths.push_back(it->path().string());
    }
    // Directory order is unspecified; sorting makes names that begin with a date come out oldest
    // first.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::vector<std::string> NewFiles::scan() {
    std::vector<std::string> fresh;
    for (auto& path : list()) {
        // insert() reports true just for a path not yet in the set, so a file deleted and written
        // again under the same name is not returned twice.
        if (seen_.insert(path).second) fresh.push_back(path);
    }
    return fresh;
}

}  // namespace sp
