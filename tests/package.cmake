# Packaging: the game installed under a prefix of its own and started through
# its launcher from elsewhere; the .deb built, installed with apt, started
# from the PATH and removed (as root only: it changes the machine). The real
# game under Xvfb, as in the end-to-end tests.
add_executable(charles_package_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/package/test_install.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/e2e/session.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/e2e/look.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/e2e/drive.cpp)
target_include_directories(charles_package_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/e2e)
target_link_libraries(charles_package_tests PRIVATE charles_test_support GTest::gtest_main)
target_compile_options(charles_package_tests PRIVATE ${CHARLES_WARNINGS})
target_compile_definitions(charles_package_tests PRIVATE
  CHARLES_EXE="$<TARGET_FILE:charles>"
  CHARLES_PACER="$<TARGET_FILE:charles_pacer>"
  CHARLES_DATA_DIR="${CMAKE_SOURCE_DIR}/data"
  CHARLES_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  CHARLES_BUILD_DIR="${CMAKE_BINARY_DIR}"
  CHARLES_VERSION="${PROJECT_VERSION}"
  CHARLES_CMAKE="${CMAKE_COMMAND}"
  CHARLES_CPACK="${CMAKE_CPACK_COMMAND}"
  CHARLES_E2E_ARTIFACTS="${CMAKE_BINARY_DIR}/e2e-artifacts")
add_dependencies(charles_package_tests charles charles_pacer)
gtest_discover_tests(charles_package_tests
  PROPERTIES LABELS package TIMEOUT 300 RUN_SERIAL ON
             SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
  DISCOVERY_TIMEOUT 60)

# The desktop entry and the AppStream data, checked by the tools desktops and
# software centres read them with, where those are installed.
find_program(CHARLES_APPSTREAMCLI appstreamcli)
if(CHARLES_APPSTREAMCLI)
  add_test(NAME package_metainfo_valid
           COMMAND ${CHARLES_APPSTREAMCLI} validate --no-net
                   ${CMAKE_BINARY_DIR}/packaging/org.tolbrudin.Charles.metainfo.xml)
  set_tests_properties(package_metainfo_valid PROPERTIES LABELS package)
endif()
find_program(CHARLES_DESKTOP_FILE_VALIDATE desktop-file-validate)
if(CHARLES_DESKTOP_FILE_VALIDATE)
  add_test(NAME package_desktop_entry_valid
           COMMAND ${CHARLES_DESKTOP_FILE_VALIDATE}
                   ${CMAKE_SOURCE_DIR}/packaging/org.tolbrudin.Charles.desktop)
  set_tests_properties(package_desktop_entry_valid PROPERTIES LABELS package)
endif()
