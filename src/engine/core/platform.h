#pragma once
// Which platform the game is built for, for the few behaviours a platform lacks outright (the web
// has no threads and no Android bridge). Code that differs in how it works, not whether, lives in
// files of its own (*_desktop.cpp, *_web.cpp).

namespace engine {

#if defined(__EMSCRIPTEN__)
inline constexpr bool kWebBuild = true;
#else
inline constexpr bool kWebBuild = false;
#endif

}  // namespace engine
