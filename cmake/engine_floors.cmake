# The engine's public topic folders. backend/ (SDL, OpenGL, OpenAL) is seen only by the
# runtime's own targets: the app, its tests and the benchmarks.
set(ROTORCITY_ENGINE_TOPICS core physics render ui input audio io runtime)

# Floors inside the engine. A topic includes its own headers and those of the floors below it,
# never one above:
#
#   core <- physics, input, audio, io <- render <- ui <- runtime <- backend
#
# runtime builds a world's services and runs the frame (it alone knows every topic); backend is
# the windowed runtime. Each topic's sources compile against an include root holding only the
# topics of its floor and below (build/include_roots/engine_<topic>/), so an include that points
# up a floor fails to compile, and the CTest check Layers.EngineFloorsPointDown names it.
set(ROTORCITY_ENGINE_FLOOR_core    core)
set(ROTORCITY_ENGINE_FLOOR_physics core physics)
set(ROTORCITY_ENGINE_FLOOR_input   core input)
set(ROTORCITY_ENGINE_FLOOR_audio   core audio)
set(ROTORCITY_ENGINE_FLOOR_io      core io)
set(ROTORCITY_ENGINE_FLOOR_render  core physics input audio io render)
set(ROTORCITY_ENGINE_FLOOR_ui      core physics input audio io render ui)
set(ROTORCITY_ENGINE_FLOOR_runtime core physics input audio io render ui runtime)
set(ROTORCITY_ENGINE_FLOOR_backend core physics input audio io render ui runtime backend)
