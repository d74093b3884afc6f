# Performance probes, run by scripts/perf.sh (not by the test suite):
# the floor program, launch-to-first-frame seen from outside, and the day's
# instructions per tick under callgrind.
add_executable(perf_floor ${CMAKE_CURRENT_SOURCE_DIR}/perf/floor.cpp)
target_link_libraries(perf_floor PRIVATE PkgConfig::ALLEGRO Threads::Threads)
target_compile_options(perf_floor PRIVATE ${CHARLES_WARNINGS})

find_package(X11 REQUIRED)
add_executable(perf_first_frame ${CMAKE_CURRENT_SOURCE_DIR}/perf/first_frame.cpp)
target_link_libraries(perf_first_frame PRIVATE X11::X11)
target_compile_options(perf_first_frame PRIVATE ${CHARLES_WARNINGS})

add_executable(perf_tick_cost ${CMAKE_CURRENT_SOURCE_DIR}/perf/tick_cost.cpp)
target_link_libraries(perf_tick_cost PRIVATE charles_test_support)
target_compile_options(perf_tick_cost PRIVATE ${CHARLES_WARNINGS})
