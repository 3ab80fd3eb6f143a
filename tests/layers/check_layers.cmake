# Checks the includes of every file under SRC against the layer directions of
# the architecture notes: a layer may include its own headers and those of the
# layers it uses, directly or through a layer it uses, and nothing else; the
# processing layers include no Qt header. Every include is rooted at src/
# ("album/album.h"), so its first folder names its layer.
#
#   cmake -DSRC=<src folder> -P check_layers.cmake
#
# Prints every include against the directions and fails when there is one.

# The layers each layer uses directly; a new folder of src/ needs a line here.
set(uses_core "")
set(uses_pipeline core)
set(uses_stats core pipeline)
set(uses_objects core stats)
set(uses_album core pipeline objects stats)
set(uses_export core objects album)
# io saves 8-bit images through the pipeline's colour quantiser.
set(uses_io core pipeline)
set(uses_report core album export)
set(uses_journal core album export)
set(uses_cli core pipeline stats objects album export io report journal)
set(uses_app core pipeline stats objects album export io report journal)
set(without_qt core pipeline stats objects album export)

cmake_minimum_required(VERSION 3.22)

if(NOT IS_DIRECTORY "${SRC}")
  message(FATAL_ERROR "check_layers: no folder SRC=${SRC}")
endif()

# What a layer may reach: the closure of `uses_`.
function(reachable layer out)
  set(found "")
  set(queue ${uses_${layer}})
  while(queue)
    list(POP_FRONT queue next)
    if(NOT next IN_LIST found)
      list(APPEND found ${next})
      list(APPEND queue ${uses_${next}})
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(faults "")
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.hpp" "${SRC}/*.cpp")
list(SORT files)
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" layer "${file}")
  if(NOT DEFINED uses_${layer} OR layer STREQUAL file)
    list(APPEND faults "${file}: folder '${layer}' has no line in check_layers.cmake")
    continue()
  endif()
  reachable(${layer} allowed)
  file(STRINGS "${SRC}/${file}" includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"/]+)/[^\"]*\"")
      set(target "${CMAKE_MATCH_1}")
      if(NOT target STREQUAL layer AND NOT target IN_LIST allowed)
        string(STRIP "${line}" line)
        list(APPEND faults "${file}: ${line} (${layer} may not use ${target})")
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]*)" AND layer IN_LIST without_qt)
      string(STRIP "${line}" line)
      list(APPEND faults "${file}: ${line} (${layer} is processing code, without Qt)")
    elseif(line MATCHES "#[ \t]*include[ \t]*<opencv2/" AND NOT layer STREQUAL "pipeline")
      # OpenCV stays inside the pipeline's own files, behind its headers.
      string(STRIP "${line}" line)
      list(APPEND faults "${file}: ${line} (only pipeline uses OpenCV)")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message("Includes against the layer directions:\n${text}")
  message(FATAL_ERROR "check_layers: ${SRC} breaks the layer directions")
endif()
list(LENGTH files count)
message("check_layers: ${count} files keep the layer directions")
