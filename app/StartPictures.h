// The pictures of the scenes a run starts with (the first of the build list, and the one asked
// for), set reading on worker threads so that they are ready when the window is.
//
//   SceneDocuments documents(contentDir);
//   setup.pictures = readStartPicturesAhead(contentDir, options.scene, registry, documents);
//   ...                                          // the window opens, the engine is made
//   engine.scenes().keepDocuments(std::move(documents));   // each start scene is read once
//
// Nothing is reported here: the engine reads the build list again and says what is wrong with
// it, and a start scene's load says what is wrong with its document. A build list that cannot
// be read only means that nothing is read ahead (null).
#pragma once

#include <memory>
#include <string>

namespace sp {

class ClassRegistry;
class PictureLoader;
class SceneDocuments;

std::shared_ptr<PictureLoader> readStartPicturesAhead(const std::string& contentDir, const std::string& scene,
                                                      const ClassRegistry& registry, SceneDocuments& documents);

}  // namespace sp
