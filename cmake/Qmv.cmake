# qmv_library(<name> [DEPS <targets>...] [PKG <pkg-config modules>...])
# One static library per folder; every .cpp/.h in the folder belongs to it.
function(qmv_library name)
  cmake_parse_arguments(Q "" "" "DEPS;PKG" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
                                   ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${Q_DEPS})
  foreach(pkg ${Q_PKG})
    string(MAKE_C_IDENTIFIER ${pkg} pkgid)
    pkg_check_modules(${pkgid} REQUIRED IMPORTED_TARGET ${pkg})
    target_link_libraries(${name} PUBLIC PkgConfig::${pkgid})
  endforeach()
endfunction()

# qmv_test(<library>): one GoogleTest program per library, every .cpp in the test folder.
function(qmv_test lib)
  cmake_parse_arguments(Q "" "" "DEPS" ${ARGN})
  string(REPLACE "/" "_" tname ${lib})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(test_${tname} ${srcs})
  target_link_libraries(test_${tname} PRIVATE ${tname} qmv_testsupport ${Q_DEPS})
  target_compile_definitions(test_${tname} PRIVATE QMV_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
                                                   QMV_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output/${tname}")
  gtest_discover_tests(test_${tname} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120 LABELS ${tname})
endfunction()
