# Checks that no file under SRC spells a fraction bound, a range or the
# histogram's span: those texts and numbers live in the fraction scheme
# (export/fraction_scheme.*) alone, so changing a bound changes every output
# at once. A bound counts in a string literal in either decimal mark ("3,3",
# "4.5 - 5.0", "шаг 0,05 мм"), as the number 3.3, or as two bounds in a row
# (a table of them); comments may speak of them.
#
#   cmake -DSRC=<src folder> -P check_fraction_bounds.cmake

cmake_minimum_required(VERSION 3.22)

if(NOT IS_DIRECTORY "${SRC}")
  message(FATAL_ERROR "check_fraction_bounds: no folder SRC=${SRC}")
endif()

set(bound "(3[.,][0368]|4[.,][025]|5[.,]0|6[.,]0|0[.,]05)")
set(in_string "\"([^\"]*[^0-9.,\"])?${bound}([^0-9\"][^\"]*)?\"")
set(bound_number "(3\\.[0368]|4\\.[025]|5\\.0|6\\.0)f?")
set(two_numbers "(^|[^0-9.])${bound_number}[ \t]*,[ \t]*${bound_number}([^0-9]|$)")
set(thinner_number "(^|[^0-9.])3\\.3f?([^0-9]|$)")

set(faults "")
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.hpp" "${SRC}/*.cpp")
list(SORT files)
foreach(file IN LISTS files)
  if(file MATCHES "^export/fraction_scheme\\.")
    continue()
  endif()
  file(READ "${SRC}/${file}" text)
  # One list element per line: characters that mean something to a CMake
  # list go first; none of them is part of a bound.
  string(REPLACE ";" "," text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\\" "/" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "(^|[ \t])//.*$" "" code "${line}")
    if(code MATCHES "${in_string}" OR code MATCHES "${two_numbers}" OR
       code MATCHES "${thinner_number}")
      string(STRIP "${line}" line)
      list(APPEND faults "${file}:${number}: ${line}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message("Fraction bounds outside the fraction scheme:\n${text}")
  message(FATAL_ERROR "check_fraction_bounds: ${SRC} spells fraction bounds outside export/fraction_scheme")
endif()
list(LENGTH files count)
message("check_fraction_bounds: ${count} files leave the fraction bounds to the scheme")
