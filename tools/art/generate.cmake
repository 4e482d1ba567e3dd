# The art target's rule: runs the generator when the stamp beside the pictures is older than the
# generator's sources or anything it reads. One stamp for every build folder: a second build folder
# finds the pictures made and leaves them.
# Arguments: GENERATOR (the program), SOURCE_DIR (the repository).

cmake_minimum_required(VERSION 3.25)

set(content ${SOURCE_DIR}/content)
set(stamp ${content}/Background/.generated)
file(GLOB_RECURSE inputs ${content}/Rooms/*.json ${content}/Xml/Data/*.json ${content}/Prefab/*.json
     ${content}/Scenes/*.json ${SOURCE_DIR}/tools/art/* ${SOURCE_DIR}/src/ui/SkinSprites.h)
set(stale OFF)
if(NOT EXISTS ${stamp})
  set(stale ON)
endif()
foreach(input IN LISTS inputs)
  if(NOT stale AND "${input}" IS_NEWER_THAN "${stamp}")
    set(stale ON)
  endif()
endforeach()
if(NOT stale)
  return()
endif()
message("Generating the sample art into content/ (git-ignored)")
execute_process(COMMAND ${GENERATOR} --content ${content} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the art generator failed (${status})")
endif()
file(MAKE_DIRECTORY ${content}/Background)
file(TOUCH ${stamp})
