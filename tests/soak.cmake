# The long soak: ten thousand days of random play with every tick watched.
# Not part of the test suite (a short run of the same soak is); run it with
#   cmake --build build --target soak
# or build/tests/day_soak DAYS [SEED].
add_executable(day_soak ${CMAKE_CURRENT_SOURCE_DIR}/soak/day_soak.cpp)
target_link_libraries(day_soak PRIVATE charles_test_support)
target_compile_options(day_soak PRIVATE ${CHARLES_WARNINGS})
add_custom_target(soak COMMAND day_soak 10000 DEPENDS day_soak USES_TERMINAL
                  COMMENT "Soaking the day: 10000 random days")
