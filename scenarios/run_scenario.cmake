# Runs one scenario file for CTest: a fresh root folder, then
# `dyeprep script FILE --root ROOT`, then the checks the file asks for in its
# directive comments (see CMakeLists.txt): by default exit code 0 and a
# closing line "N passed, 0 failed".
# Screenshots a file asks for with relative names go to ROOT.shots/.
#   cmake -DDYEPREP=... -DSCENARIO=... -DROOT=... -P run_scenario.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var DYEPREP SCENARIO ROOT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_scenario.cmake needs -D${var}=...")
  endif()
endforeach()

# The station PCs' shares are mounted beside the root (ROOT/../network):
# each file has its own, so files that copy to the same host names can run
# at the same time.
get_filename_component(root_parent ${ROOT} DIRECTORY)
file(REMOVE_RECURSE ${ROOT} ${root_parent}/network)
file(MAKE_DIRECTORY ${ROOT})

set(want_exit 0)
set(want_lines)
set(then_files)
get_filename_component(scenario_dir ${SCENARIO} DIRECTORY)
file(STRINGS ${SCENARIO} directives REGEX "^#![ \t]")
foreach(d ${directives})
  if(d MATCHES "^#![ \t]+exit[ \t]+([0-9]+)[ \t]*$")
    set(want_exit ${CMAKE_MATCH_1})
  elseif(d MATCHES "^#![ \t]+output[ \t]+(.+)$")
    list(APPEND want_lines "${CMAKE_MATCH_1}")
  elseif(d MATCHES "^#![ \t]+front-end[ \t]*$")
    # Only registered in a build with the front-end (CMakeLists.txt).
  elseif(d MATCHES "^#![ \t]+then[ \t]+([^ \t]+)[ \t]*$")
    list(APPEND then_files ${scenario_dir}/${CMAKE_MATCH_1})
  elseif(d MATCHES "^#![ \t]+part-of[ \t]")
    # Run through the file it is part of (CMakeLists.txt).
  else()
    message(FATAL_ERROR "${SCENARIO}: unknown directive: ${d}")
  endif()
endforeach()
if(want_exit EQUAL 0 AND NOT want_lines)
  list(APPEND want_lines "^[0-9]+ passed, 0 failed$")
endif()

execute_process(
  COMMAND ${DYEPREP} script ${SCENARIO} ${then_files} --root ${ROOT} --shots ${ROOT}.shots
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
message("${out}")
if(err)
  message("stderr:\n${err}")
endif()

set(problems)
if(NOT rc STREQUAL "${want_exit}")
  list(APPEND problems "exit code ${rc}, expected ${want_exit}")
endif()
# One list element per output line (semicolons would split a line).
string(REPLACE ";" "<semicolon>" lines "${out}")
string(REPLACE "\n" ";" lines "${lines}")
list(LENGTH lines count)
if(count GREATER 0)
  list(GET lines -1 last)
  if(last STREQUAL "")
    list(REMOVE_AT lines -1)
  endif()
endif()
list(LENGTH lines count)
if(count EQUAL 0)
  list(APPEND problems "no output at all")
else()
  list(GET lines -1 last)
  if(NOT last MATCHES "^[0-9]+ passed, [0-9]+ failed$")
    list(APPEND problems "the closing line is not \"N passed, M failed\": ${last}")
  endif()
endif()
foreach(want ${want_lines})
  set(found FALSE)
  foreach(line ${lines})
    if(line MATCHES "${want}")
      set(found TRUE)
      break()
    endif()
  endforeach()
  if(NOT found)
    list(APPEND problems "no output line matches: ${want}")
  endif()
endforeach()
if(problems)
  string(REPLACE ";" "\n  " text "${problems}")
  message(FATAL_ERROR "${SCENARIO}:\n  ${text}")
endif()
