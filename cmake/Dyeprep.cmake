# Build helpers shared by every subsystem folder: one static library per folder
# from the sources found there, and one GoogleTest executable per folder from
# its tests/ subfolder.

# dp_library(NAME [DEPS targets...])
# Library dp_NAME from NAME/*.cpp (tests/ excluded). Headers are included as
# "NAME/file.h" from the repository root.
function(dp_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(dp_${name} STATIC ${srcs})
    target_include_directories(dp_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(dp_${name} PUBLIC ${ARG_DEPS})
  else()
    # Nothing built here yet: an empty library keeps the link lines uniform.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/empty.cpp)
    file(WRITE ${empty} "// nothing here yet\n")
    add_library(dp_${name} STATIC ${empty})
    target_include_directories(dp_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(dp_${name} PUBLIC ${ARG_DEPS})
  endif()
  # Every object of the library linked with only what it declares: a call
  # into a library it does not declare (a higher one) fails to link here,
  # even where the whole program would happen to resolve it.
  set(main ${PROJECT_BINARY_DIR}/linkcheck_main.cpp)
  if(NOT EXISTS ${main})
    file(WRITE ${main} "int main() { return 0; }\n")
  endif()
  add_executable(dp_${name}_linkcheck ${main})
  target_link_libraries(dp_${name}_linkcheck PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,dp_${name}>")
endfunction()

# dp_tests(NAME [DEPS targets...])
# Test executable NAME_tests from NAME/tests/*.cpp, registered with CTest.
function(dp_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name}_tests ${srcs})
  target_link_libraries(${name}_tests PRIVATE dp_${name} ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name}_tests PRIVATE DP_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name}_tests TEST_PREFIX "${name}." DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120)
endfunction()

# dp_embed(TARGET VAR FILE...)
# Adds a generated source to TARGET that defines
#   extern const std::map<std::string, std::string> VAR;  (file name -> contents)
# so form descriptions and other text resources travel inside the binary.
function(dp_embed target var)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${var}_embed.cpp)
  set(files ${ARGN})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DVAR=${var} "-DFILES=${files}" -P ${PROJECT_SOURCE_DIR}/cmake/embed.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/embed.cmake
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
