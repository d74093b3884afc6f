# Robustness: helpers of the end-to-end fault tests, and the tools' runs
# (sanitizers, valgrind, fuzzing, the real-time tick count).

# Holds the X keyboard and pointer grabs, so that full screen is refused.
find_package(X11 REQUIRED)
add_executable(charles_grabber ${CMAKE_CURRENT_SOURCE_DIR}/e2e/grabber.cpp)
target_link_libraries(charles_grabber PRIVATE X11::X11)
target_compile_options(charles_grabber PRIVATE ${CHARLES_WARNINGS})
target_compile_definitions(charles_e2e_tests PRIVATE CHARLES_GRABBER="$<TARGET_FILE:charles_grabber>")
add_dependencies(charles_e2e_tests charles_grabber)

# wrapprint over random texts and widths 0 to 40: a quick seeded run in every
# build; the sanitizer build with clang also makes a libFuzzer target that
# scripts/sanitize.sh runs for a bounded time.
add_executable(wrapprint_seeded ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_wrapprint.cpp
                                ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/seeded_driver.cpp)
target_link_libraries(wrapprint_seeded PRIVATE charles_test_support)
target_compile_options(wrapprint_seeded PRIVATE ${CHARLES_WARNINGS})
add_test(NAME wrapprint_seeded COMMAND wrapprint_seeded 20000)
set_tests_properties(wrapprint_seeded PROPERTIES LABELS unit)
if(CHARLES_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  target_compile_options(charles_game PRIVATE -fsanitize=fuzzer-no-link)
  add_executable(fuzz_wrapprint ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_wrapprint.cpp)
  target_link_libraries(fuzz_wrapprint PRIVATE charles_test_support)
  target_compile_options(fuzz_wrapprint PRIVATE ${CHARLES_WARNINGS} -fsanitize=fuzzer)
  target_link_options(fuzz_wrapprint PRIVATE -fsanitize=fuzzer)
  set(CHARLES_FUZZ_SECONDS 60 CACHE STRING "How long the wrapprint fuzz test runs")
  add_test(NAME fuzz_wrapprint
           COMMAND fuzz_wrapprint -max_total_time=${CHARLES_FUZZ_SECONDS} -max_len=300 -seed=1
                   -print_final_stats=1)
  set_tests_properties(fuzz_wrapprint PROPERTIES LABELS fuzz TIMEOUT 600)
endif()

# A whole day, logic and drawing, under valgrind's memcheck: no error, and
# nothing definitely lost.
add_executable(memcheck_day ${CMAKE_CURRENT_SOURCE_DIR}/tools/memcheck_day.cpp)
target_link_libraries(memcheck_day PRIVATE charles_test_support)
target_compile_options(memcheck_day PRIVATE ${CHARLES_WARNINGS})
find_program(VALGRIND valgrind)
if(VALGRIND AND NOT CHARLES_SANITIZE)
  add_test(NAME memcheck_day
           COMMAND ${VALGRIND} --error-exitcode=1 --leak-check=full --show-leak-kinds=definite
                   --errors-for-leak-kinds=definite --track-origins=yes
                   $<TARGET_FILE:memcheck_day>
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/data)
  set_tests_properties(memcheck_day PROPERTIES LABELS tools TIMEOUT 900)
endif()

# The timer in real time under Xvfb: 300 ticks in 60 seconds, give or take one.
add_executable(tick_rate ${CMAKE_CURRENT_SOURCE_DIR}/tools/tick_rate.cpp)
target_link_libraries(tick_rate PRIVATE charles_test_support)
target_compile_options(tick_rate PRIVATE ${CHARLES_WARNINGS})
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN AND NOT CHARLES_SANITIZE)
  add_test(NAME tick_rate
           COMMAND ${XVFB_RUN} -a -s "-screen 0 800x600x24 -nolisten tcp" $<TARGET_FILE:tick_rate> 60
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/data)
  set_tests_properties(tick_rate PROPERTIES LABELS realtime TIMEOUT 180)
endif()

# The sanitizer build and its runs, from the plain build's test suite. It
# builds a tree of its own (build-asan) and keeps both cores busy, so it runs
# alone.
if(NOT CHARLES_SANITIZE)
  add_test(NAME sanitizers COMMAND ${CMAKE_SOURCE_DIR}/scripts/sanitize.sh)
  set_tests_properties(sanitizers PROPERTIES LABELS tools RUN_SERIAL TRUE TIMEOUT 3600)
endif()
