# The browser build (emscripten): SDL2 and Bullet come from tools/web-setup.sh, built from
# Debian's sources into TV_WEB_PREFIX; GL is emscripten's WebGL2 library. The targets carry
# the native pkg-config names so the engine's lists stay one.
set(TV_WEB_PREFIX "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "Where tools/web-setup.sh installed SDL2, Bullet and the header-only libraries")
if(NOT EXISTS "${TV_WEB_PREFIX}/lib/libSDL2.a" OR NOT EXISTS "${TV_WEB_PREFIX}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "No SDL2 or Bullet for the browser in ${TV_WEB_PREFIX}: run tools/web-setup.sh")
endif()

function(tv_web_library name)
  cmake_parse_arguments(L "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDES}")
  if(L_LIBS)
    list(TRANSFORM L_LIBS PREPEND "${TV_WEB_PREFIX}/lib/lib")
    list(TRANSFORM L_LIBS APPEND ".a")
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${L_LIBS}")
  endif()
  if(L_OPTIONS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_OPTIONS "${L_OPTIONS}")
  endif()
endfunction()

tv_web_library(PkgConfig::SDL2 INCLUDES "${TV_WEB_PREFIX}/include/SDL2" LIBS SDL2
  # What emscripten's own SDL2 port would add: the audio context resumed by the first gesture.
  # (a file: the names start with '$', which no shell should see).
  OPTIONS "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/sdl-library-functions.json")
tv_web_library(PkgConfig::BULLET INCLUDES "${TV_WEB_PREFIX}/include/bullet"
  LIBS BulletDynamics BulletCollision LinearMath)
tv_web_library(glm::glm INCLUDES "${TV_WEB_PREFIX}/include")
tv_web_library(nlohmann_json::nlohmann_json INCLUDES "${TV_WEB_PREFIX}/include")
tv_web_library(tv_gl
  OPTIONS "SHELL:-s MIN_WEBGL_VERSION=2" "SHELL:-s MAX_WEBGL_VERSION=2" "SHELL:-s FULL_ES3=0")
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# Exceptions are part of the game's error handling (JSON, translations).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# What emscripten's older standard library lacks (web/compat), found before its own headers.
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/web/compat")
add_compile_options(-Wno-deprecated-experimental-coroutine)
