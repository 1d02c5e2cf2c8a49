/*
 * Works out which one or two scenes a run starts with, lists the pictures each draws and starts a
 * loader on every one. The loader is returned with the work begun, while the file names and scales
 * go to the caller's lists.
 */
#include "StartPictures.h"

#include <algorithm>
#include <vector>

#include "core/DefaultAssets.h"
#include "core/SceneFile.h"
#include "core/Scenes.h"
#include "render/PictureLoader.h"

namespace sp {

std::shared_ptr<PictureLoader> readStartPicturesAhead(const std::string& contentDir, const std::string& scene,
                                                      const ClassRegistry& registry, SceneDocuments& documents,
                                                      const std::function<int(float)>& divisorFor,
                                                      std::vector<std::string>& files,
                                                      std::vector<float>& drawnScales) {
    std::vector<std::string> built;
    if (!readBuildList(contentDir, built, nullptr) || built.empty()) return nullptr;
    std::vector<std::string> scenes{built[0]};
    int index = Scenes::parseIndex(scene);
    std::string chosen = scene;
    // A number is taken as a build index and checked against the list's size before use; other
    // text is taken as a scene name.
    if (index >= 0) chosen = static_cast<size_t>(index) < built.size() ? built[static_cast<size_t>(index)] : "";
    // Asking for the first scene, as "0" does, must not list its pictures twice.
    if (chosen != built[0] && std::find(built.begin(), built.end(), chosen) != built.end()) scenes.push_back(chosen);
    auto pictures = std::make_shared<PictureLoader>();
    for (const std::string& name : scenes) {
        std::vector<float> scales;
        std::vector<std::string> names = scenePictureNames(documents.read(name), registry, &scales);
        for (size_t i = 0; i < names.size(); ++i) {
            // Appended in step with drawnScales, so the same position in both lists means the same
            // picture.
            files.push_back(pictureFile(contentDir, names[i]));
            drawnScales.push_back(scales[i]);
            pictures->start(contentDir + "/" + files.back(), divisorFor(scales[i]));  // as RuntimeAssets names them
        }
    }
    return pictures;
}

}  // namespace sp
