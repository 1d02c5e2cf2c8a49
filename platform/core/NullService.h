// Services that are always there. An interface whose absence would only mean "nothing happens"
// (the advertising layer, the link opener, sharing, ...) names a null implementation beside
// itself, and the engine hands that out wherever the run attached none (Engine::service):
//
//   // in ads/Ads.h, right after the interface, so every user of Ads sees it:
//   template <> struct NullService<Ads> {
//       using Type = RecordingAds;                               // ads/RecordingAds.h
//       static std::unique_ptr<Ads> make(Engine& engine);
//   };
//
// A type with no such declaration (the Graphics) is optional: asking for it may give null.
#pragma once

#include <memory>
#include <type_traits>

namespace sp {

class Engine;

template <class T>
struct NullService {};

template <class T, class = void>
inline constexpr bool kHasNullService = false;
template <class T>
inline constexpr bool kHasNullService<T, std::void_t<decltype(&NullService<T>::make)>> = true;

}  // namespace sp
