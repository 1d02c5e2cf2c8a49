// The pictures of the scenes a run starts with (the first of the build list, and the one asked
// for), set reading on worker threads so that they are ready when the window is, each reduced
// to the size the screen shows it: `divisorFor` gives the divisor (PictureScale.h) of a picture
// its scene draws `drawnScale` times its own size. `files` and `drawnScales` get each picture's
// file (as Graphics::loadTexture takes it) and scale, for Graphics::readAhead once there is one.
//
//   SceneDocuments documents(contentDir);
//   auto divisorFor = [](float drawnScale) {
//       return pictureDivisorForScreen(540, 960, kLayoutWidth, kLayoutHeight, drawnScale);
//   };
//   setup.pictures = readStartPicturesAhead(contentDir, options.scene, registry, documents, divisorFor,
//                                           files, scales);
//   ...                                          // the window opens
//   display->graphics().readAhead(files, scales);  // the scales kept for every later load
//   ...                                          // the engine is made
//   engine.scenes().keepDocuments(std::move(documents));   // each start scene is read once
//
// Nothing is reported here: the engine reads the build list again and says what is wrong with
// it, and a start scene's load says what is wrong with its document. A build list that cannot
// be read only means that nothing is read ahead (null).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sp {

// The content's layout in pixels, at which its pictures show at their own size: 192 pixels a
// unit, the portrait view 5.625 x 10 units (RenderSetup::layoutWidth).
constexpr int kLayoutWidth = 1080, kLayoutHeight = 1920;

class ClassRegistry;
class PictureLoader;
class SceneDocuments;

std::shared_ptr<PictureLoader> readStartPicturesAhead(const std::string& contentDir, const std::string& scene,
                                                      const ClassRegistry& registry, SceneDocuments& documents,
                                                      const std::function<int(float)>& divisorFor,
                                                      std::vector<std::string>& files, std::vector<float>& drawnScales);

}  // namespace sp
