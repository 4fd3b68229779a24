// The unit that builds a precompiled header (cmake/precompiled.cmake); it holds nothing itself.
