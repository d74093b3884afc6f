# The day's rules on their own: a driver and players for whole days, and the
# tests of the rules, none of which link the platform.
add_library(charles_rule_support STATIC ${CMAKE_CURRENT_SOURCE_DIR}/rules/day_script.cpp)
target_include_directories(charles_rule_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/rules)
target_link_libraries(charles_rule_support PUBLIC charles_rules)
target_compile_options(charles_rule_support PRIVATE ${CHARLES_WARNINGS})
# The tests of the scenes drive days too.
target_link_libraries(charles_test_support PUBLIC charles_rule_support)

file(GLOB CHARLES_RULE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/rules/test_*.cpp)
add_executable(charles_rule_tests ${CHARLES_RULE_TESTS})
target_link_libraries(charles_rule_tests PRIVATE charles_rule_support GTest::gtest_main)
target_compile_options(charles_rule_tests PRIVATE ${CHARLES_WARNINGS})
gtest_discover_tests(charles_rule_tests PROPERTIES LABELS "unit;rules" DISCOVERY_TIMEOUT 60)
