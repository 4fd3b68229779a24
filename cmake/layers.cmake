# Include roots by layer. Every target compiles against a folder of its own under
# build/include_roots/ that links only the source folders it may include, so an include that
# points up a layer (the engine including game code, flight including gameplay) fails to compile.
#
#   engine <- platform <- flight <- gameplay <- content <- testbed <- app
#   menu, ads, promo and render sit beside gameplay: they see flight and platform, and gameplay
#   sees the public headers of ads and promo (it reaches their published instances).

# The engine's public topic folders. backend/ (SDL, OpenGL, OpenAL) is seen only by the
# runtime's own targets: the app, its tests and the benchmarks.
set(ROTORCITY_ENGINE_TOPICS core physics render ui input audio io runtime)

set(ROTORCITY_LAYER_engine   engine)
set(ROTORCITY_LAYER_backend  engine backend)
set(ROTORCITY_LAYER_platform engine platform)
set(ROTORCITY_LAYER_flight   engine platform flight)
set(ROTORCITY_LAYER_ads      engine platform flight ads)
set(ROTORCITY_LAYER_promo    engine platform flight promo)
set(ROTORCITY_LAYER_menu     engine platform flight menu)
set(ROTORCITY_LAYER_render   engine platform flight render)
set(ROTORCITY_LAYER_gameplay engine platform flight ads promo gameplay)
set(ROTORCITY_LAYER_content  engine platform flight ads promo menu render gameplay content)
set(ROTORCITY_LAYER_testbed  engine platform flight ads promo menu render gameplay content testbed)
set(ROTORCITY_LAYER_app      engine backend platform flight ads promo menu render gameplay content testbed)

# Creates build/include_roots/<layer>/ with links to the folders the layer may include.
function(rotorcity_make_root layer)
  set(root ${CMAKE_BINARY_DIR}/include_roots/${layer})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/engine)
  foreach(part IN LISTS ROTORCITY_LAYER_${layer})
    if(part STREQUAL "engine")
      foreach(topic IN LISTS ROTORCITY_ENGINE_TOPICS)
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/engine/${topic} ${root}/engine/${topic} SYMBOLIC)
      endforeach()
    elseif(part STREQUAL "backend")
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/engine/backend ${root}/engine/backend SYMBOLIC)
    elseif(EXISTS ${PROJECT_SOURCE_DIR}/src/${part})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${part} ${root}/${part} SYMBOLIC)
    endif()
  endforeach()
endfunction()

foreach(layer engine backend platform flight ads promo menu render gameplay content testbed app)
  rotorcity_make_root(${layer})
endforeach()

# Gives a target the include root of a layer. Roots never propagate to dependents: each
# target names its own layer.
function(rotorcity_layer target layer)
  if(NOT DEFINED ROTORCITY_LAYER_${layer})
    message(FATAL_ERROR "rotorcity_layer: unknown layer '${layer}' for ${target}")
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/include_roots/${layer})
endfunction()
