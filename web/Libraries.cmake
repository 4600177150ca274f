# The browser build's libraries: SDL2, Bullet, SQLite and stb compiled to wasm by
# scripts/build-web-deps into PW_WEB_DEPS, under the target names the desktop build uses, so
# that the modules link the same way in both homes. The GL functions come with emscripten
# (WebGL 2); the desktop's GL header declares them.
set(PW_WEB_DEPS "" CACHE PATH "Prefix holding the wasm builds of the libraries")
if(NOT EXISTS "${PW_WEB_DEPS}/.done")
  message(FATAL_ERROR "PW_WEB_DEPS (${PW_WEB_DEPS}) holds no finished library build: run make web")
endif()

function(pw_web_library name)
  cmake_parse_arguments(L "" "" "LIBS;INCLUDES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${L_LIBS})
    list(APPEND libs ${PW_WEB_DEPS}/lib/lib${l}.a)
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs};${L_OPTIONS}"
                                           INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDES}")
endfunction()

pw_web_library(SQLite::SQLite3 LIBS sqlite3 INCLUDES ${PW_WEB_DEPS}/include)
pw_web_library(PkgConfig::BULLET LIBS BulletDynamics BulletCollision LinearMath
               INCLUDES ${PW_WEB_DEPS}/include/bullet)
pw_web_library(PkgConfig::SDL2 LIBS SDL2 INCLUDES ${PW_WEB_DEPS}/include/SDL2)
pw_web_library(stb LIBS stb INCLUDES ${PW_WEB_DEPS}/include)
pw_web_library(CLI11::CLI11 INCLUDES ${PW_WEB_DEPS}/include)
pw_web_library(OpenGL::GL INCLUDES ${PW_WEB_DEPS}/include OPTIONS -sMIN_WEBGL_VERSION=2
               -sMAX_WEBGL_VERSION=2)
# No threads in the browser build, and no fontconfig: the fonts come in the data package.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED GLOBAL)
# No zlib either: the browser's PNG writer (platform/web/render/PngRowWriter.cpp) uses stb's.
add_library(ZLIB::ZLIB INTERFACE IMPORTED GLOBAL)

# clang 14 with this libc++ finds the coroutine types in std::experimental only (see
# platform/core/Coroutine.hpp) and says so at every coroutine.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The command line's parser (CLI11) reports a bad flag with an exception, caught where it is
# thrown: only that file is built with the browser's exception handling. Everywhere else a throw
# still ends the program, and the unwinding that hands main's loop to the browser (see
# platform/web/app/Host.cpp) must not meet catch-all handlers that would run main's destructors.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/app/Options.cpp
                            PROPERTIES COMPILE_OPTIONS -fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# nlohmann-json is header-only: the desktop's headers (nlohmann-json3-dev), copied on their own
# into the build folder, so that the browser build sees them and nothing else of /usr/include.
set(PW_NLOHMANN_JSON_HEADERS /usr/include/nlohmann CACHE PATH "nlohmann-json's header folder")
if(NOT EXISTS "${PW_NLOHMANN_JSON_HEADERS}/json.hpp")
  message(FATAL_ERROR "no nlohmann/json.hpp in ${PW_NLOHMANN_JSON_HEADERS}: install nlohmann-json3-dev")
endif()
file(COPY ${PW_NLOHMANN_JSON_HEADERS} DESTINATION ${CMAKE_BINARY_DIR}/nlohmann-json/include)
pw_web_library(nlohmann_json::nlohmann_json INCLUDES ${CMAKE_BINARY_DIR}/nlohmann-json/include)
