# The browser build (the web preset; scripts/web drives it): Debian's emscripten, without its ports,
# which would download their sources while building. So no SDL, SQLite, libcurl or OpenSSL here: the
# engine layer's parts over them are left out and the browser host stands in for them.

# nlohmann-json, glm and stb are headers alone: seen through a folder of links, since the toolchain's
# own root hides the system's include folder (whose C library is not emscripten's).
set(SYSTEM_HEADERS ${CMAKE_BINARY_DIR}/system-headers)
file(MAKE_DIRECTORY ${SYSTEM_HEADERS})
foreach(probe IN ITEMS nlohmann/json.hpp glm/glm.hpp stb/stb_truetype.h)
  string(REGEX REPLACE "/.*" "" folder ${probe})
  find_path(found_${folder} ${probe} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT found_${folder})
    message(FATAL_ERROR "the browser build needs ${probe} (scripts/install-deps installs it)")
  endif()
  file(CREATE_LINK ${found_${folder}}/${folder} ${SYSTEM_HEADERS}/${folder} SYMBOLIC)
endforeach()

# C++ exceptions are caught (emscripten leaves them off by default); the same flags link.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# What the engine layer has here: everything but the stores and clients over SQLite, libcurl and
# OpenSSL, and the window's picture loader over libpng and libjpeg. The browser host gives the
# preferences store (localStorage).
sorelume_sources(web_platform src/platform)
list(FILTER web_platform EXCLUDE REGEX
     ".*/src/platform/(prefs/(SqlitePreferences|PendingLog|StoreFiles)|net/CurlHttpClient|crypto/[A-Za-z0-9]+|host/DeviceId|render/PictureLoader)\\.cpp$")
# The stb decoder, which natively comes from libstb.
add_library(sorelume_platform STATIC ${web_platform} ${CMAKE_SOURCE_DIR}/src/web/StbImage.cpp)
target_include_directories(sorelume_platform PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(sorelume_platform SYSTEM PUBLIC ${SYSTEM_HEADERS} ${SYSTEM_HEADERS}/stb)
target_compile_definitions(sorelume_platform PUBLIC GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

# The game's folders that need nothing of the above, with the same walls as natively.
foreach(entry IN ITEMS "state:platform" "sound:platform;state" "events:platform;state;sound" "puzzles:platform")
  string(REPLACE ":" ";" entry "${entry}")
  list(POP_FRONT entry name)
  sorelume_sources(module_sources src/${name})
  add_library(sorelume_${name} STATIC ${module_sources})
  foreach(dep IN LISTS entry)
    target_link_libraries(sorelume_${name} PUBLIC sorelume_${dep})
  endforeach()
endforeach()

sorelume_sources(web_host src/web)
list(FILTER web_host EXCLUDE REGEX ".*/(main|StbImage)\\.cpp$")
add_library(sorelume_web STATIC ${web_host})
target_link_libraries(sorelume_web PUBLIC sorelume_platform)

# GoogleTest from Debian's sources (libgtest-dev ships them), built for the browser's machine.
set(GTEST_SOURCE /usr/src/googletest)
if(NOT EXISTS ${GTEST_SOURCE}/googletest/src/gtest-all.cc)
  message(FATAL_ERROR "the browser build's tests need GoogleTest's sources in ${GTEST_SOURCE} (libgtest-dev)")
endif()
add_library(web_gtest STATIC ${GTEST_SOURCE}/googletest/src/gtest-all.cc ${GTEST_SOURCE}/googlemock/src/gmock-all.cc)
target_include_directories(web_gtest SYSTEM PUBLIC ${GTEST_SOURCE}/googletest/include ${GTEST_SOURCE}/googlemock/include
                           PRIVATE ${GTEST_SOURCE}/googletest ${GTEST_SOURCE}/googlemock)
target_compile_options(web_gtest PRIVATE -w)

# The engine layer's unit tests that need no window, no network and no SQLite, the game's that need
# no whole game (most build it through the application's setup, which the browser build does not
# have yet), and the browser store's, under node. The real file system is the tests' (NODERAWFS), as
# natively.
file(GLOB web_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/platform/*.cpp ${CMAKE_SOURCE_DIR}/tests/web/*.cpp)
list(FILTER web_tests EXCLUDE REGEX ".*/tests/platform/(crypto|http_client|prefs|input|picture_loader|share)_test\\.cpp$")
foreach(test IN ITEMS state/save_data state/tables events/command_table)
  list(APPEND web_tests ${CMAKE_SOURCE_DIR}/tests/${test}_test.cpp)
endforeach()
add_executable(sorelume_web_tests ${web_tests} ${GTEST_SOURCE}/googletest/src/gtest_main.cc)
target_link_libraries(sorelume_web_tests PRIVATE sorelume_web sorelume_events sorelume_puzzles web_gtest)
target_include_directories(sorelume_web_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(sorelume_web_tests PRIVATE SORELUME_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_options(sorelume_web_tests PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
                    -sEXIT_RUNTIME=1 --pre-js ${CMAKE_SOURCE_DIR}/tests/web/storage-shim.js)
set_property(TARGET sorelume_web_tests APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/tests/web/storage-shim.js)

enable_testing()
# Node's own fetch would be taken for the browser's and fail on a file name: off.
find_program(NODE node REQUIRED)
add_test(NAME web.unit COMMAND ${NODE} --no-experimental-fetch $<TARGET_FILE:sorelume_web_tests>)
