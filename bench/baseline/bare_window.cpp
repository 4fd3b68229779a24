// The yardstick of bench/startup.sh: a bare SDL2 window with an OpenGL 3.3 core context, the
// game's window size, one cleared frame swapped onto the screen, then exit - or, given a number
// of seconds, frames of clearing until they have passed. Nothing of the game is linked.
//
//   bare_window [SECONDS] [WIDTH HEIGHT]

#include <SDL.h>

#include <cstdlib>

namespace {

constexpr unsigned kColorBufferBit = 0x00004000U;  // GL_COLOR_BUFFER_BIT

using ClearColorFn = void (*)(float, float, float, float);
using ClearFn = void (*)(unsigned);

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 0.0;
  const int width = argc > 3 ? std::atoi(argv[2]) : 1280;
  const int height = argc > 3 ? std::atoi(argv[3]) : 720;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    SDL_Log("bare_window: %s", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
  if (context == nullptr) {
    SDL_Log("bare_window: %s", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  const auto clear_color = reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor"));
  const auto clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));
  clear_color(0.05F, 0.08F, 0.12F, 1.0F);
  const Uint64 until = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000.0);
  do {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
    clear(kColorBufferBit);
    SDL_GL_SwapWindow(window);
  } while (SDL_GetTicks64() < until);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
