#include "StartPictures.h"

#include <algorithm>
#include <vector>

#include "core/DefaultAssets.h"
#include "core/SceneFile.h"
#include "core/Scenes.h"
#include "render/PictureLoader.h"

namespace sp {

std::shared_ptr<PictureLoader> readStartPicturesAhead(const std::string& contentDir, const std::string& scene,
                                                      const ClassRegistry& registry, SceneDocuments& documents) {
    std::vector<std::string> names;
    if (!readBuildList(contentDir, names, nullptr) || names.empty()) return nullptr;
    std::vector<std::string> scenes{names[0]};
    int index = Scenes::parseIndex(scene);
    std::string chosen = scene;
    if (index >= 0) chosen = static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)] : "";
    if (chosen != names[0] && std::find(names.begin(), names.end(), chosen) != names.end()) scenes.push_back(chosen);
    auto pictures = std::make_shared<PictureLoader>();
    for (const std::string& name : scenes) {
        for (const std::string& picture : scenePictureNames(documents.read(name), registry))
            pictures->start(contentDir + "/" + pictureFile(contentDir, picture));  // as RuntimeAssets names them
    }
    return pictures;
}

}  // namespace sp
