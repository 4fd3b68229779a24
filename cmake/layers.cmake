# Include roots by layer. Every target compiles against a folder of its own under
# build/include_roots/ that links only the source folders it may include, so an include that
# points up a layer (the engine including game code, flight including gameplay) fails to compile.
#
#   engine <- platform <- flight <- gameplay <- content <- testbed <- app
#   menu, ads, promo and render sit beside gameplay: they see flight and platform, and gameplay
#   sees the public headers of ads and promo (it reaches their published instances).

# The engine's topics and their floors (also read by the floors check).
include(${CMAKE_CURRENT_LIST_DIR}/engine_floors.cmake)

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

# Creates build/include_roots/engine_<topic>/engine/ with links to the topics of its floor.
function(rotorcity_make_engine_floor_root topic)
  set(root ${CMAKE_BINARY_DIR}/include_roots/engine_${topic})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/engine)
  foreach(below IN LISTS ROTORCITY_ENGINE_FLOOR_${topic})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/engine/${below} ${root}/engine/${below} SYMBOLIC)
  endforeach()
endfunction()

foreach(topic IN LISTS ROTORCITY_ENGINE_TOPICS)
  rotorcity_make_engine_floor_root(${topic})
endforeach()

# Gives a target the include root of a layer. Roots never propagate to dependents: each
# target names its own layer.
function(rotorcity_layer target layer)
  if(NOT DEFINED ROTORCITY_LAYER_${layer})
    message(FATAL_ERROR "rotorcity_layer: unknown layer '${layer}' for ${target}")
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/include_roots/${layer})
endfunction()
