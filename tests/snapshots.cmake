# Frames of the game drawn with the real sheets: the snapshot test (in the unit
# binary, tests/unit/test_snapshots.cpp) compares them with the references in
# tests/snapshots; after a deliberate change to the art or the view,
#   cmake --build build --target regenerate-snapshots
# rewrites the references, and scripts/renders.sh redraws docs/screens.
add_library(charles_frames STATIC ${CMAKE_CURRENT_SOURCE_DIR}/snapshots/frames.cpp)
target_include_directories(charles_frames PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/snapshots)
target_link_libraries(charles_frames PUBLIC charles_test_support)
target_compile_options(charles_frames PRIVATE ${CHARLES_WARNINGS})
target_compile_definitions(charles_frames PUBLIC
  CHARLES_DATA_DIR="${CMAKE_SOURCE_DIR}/data"
  CHARLES_SNAPSHOT_DIR="${CMAKE_CURRENT_SOURCE_DIR}/snapshots"
  CHARLES_SNAPSHOT_FAILURES="${CMAKE_BINARY_DIR}/snapshot-failures"
  CHARLES_DOCS_SCREENS="${CMAKE_SOURCE_DIR}/docs/screens")
target_link_libraries(charles_unit_tests PRIVATE charles_frames)

add_executable(charles_snapshots ${CMAKE_CURRENT_SOURCE_DIR}/snapshots/regenerate.cpp)
target_link_libraries(charles_snapshots PRIVATE charles_frames)
target_compile_options(charles_snapshots PRIVATE ${CHARLES_WARNINGS})
add_custom_target(regenerate-snapshots COMMAND charles_snapshots --regenerate
                  DEPENDS charles_snapshots USES_TERMINAL
                  COMMENT "Rewriting the snapshot references from data/bmp")

# The pictures under docs/screens are PNG, written through zlib.
find_package(ZLIB)
if(ZLIB_FOUND)
  add_executable(charles_renders ${CMAKE_CURRENT_SOURCE_DIR}/snapshots/renders.cpp)
  target_link_libraries(charles_renders PRIVATE charles_frames ZLIB::ZLIB)
  target_compile_options(charles_renders PRIVATE ${CHARLES_WARNINGS})
  add_custom_target(renders COMMAND charles_renders DEPENDS charles_renders USES_TERMINAL
                    COMMENT "Drawing docs/screens from data/bmp")
else()
  message(STATUS "No zlib (zlib1g-dev): the docs/screens renderer is not built")
endif()
