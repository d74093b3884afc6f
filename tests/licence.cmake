# The licences: every file in the repository says, in .reuse/dep5 (the Debian
# copyright file) or in itself, who made it and under which licence, and each
# licence named has its text under LICENSES/. Checked by the REUSE tool where
# it is installed.
find_program(CHARLES_REUSE reuse)
if(CHARLES_REUSE)
  add_test(NAME licence_reuse_lint COMMAND ${CHARLES_REUSE} --root ${CMAKE_SOURCE_DIR} lint)
  set_tests_properties(licence_reuse_lint PROPERTIES LABELS licence)
endif()
