# The web build's libraries: compiled to WebAssembly by scripts/web-deps into POSSE_WEB_PREFIX, plus
# the header-only ones, under the same target names the native build uses.
set(POSSE_WEB_PREFIX "" CACHE PATH "Where scripts/web-deps installed the web libraries")
if(NOT EXISTS "${POSSE_WEB_PREFIX}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "No web libraries under '${POSSE_WEB_PREFIX}': run scripts/web-deps (make web does)")
endif()
set(web_lib ${POSSE_WEB_PREFIX}/lib)
set(web_inc ${POSSE_WEB_PREFIX}/include)

function(web_target name)
  cmake_parse_arguments(T "" "" "INCLUDES;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${T_INCLUDES})
  target_link_libraries(${name} INTERFACE ${T_LIBS})
  target_compile_definitions(${name} INTERFACE ${T_DEFINES})
endfunction()

# Header-only in the web build (fmt, too, so no native archive is linked).
web_target(fmt::fmt INCLUDES ${web_inc}/host DEFINES FMT_HEADER_ONLY=1)
web_target(glm::glm INCLUDES ${web_inc}/host)
web_target(nlohmann_json::nlohmann_json INCLUDES ${web_inc}/host)
add_library(posse_web_stb STATIC ${CMAKE_SOURCE_DIR}/cmake/web-compat/stb.c)
target_include_directories(posse_web_stb SYSTEM PUBLIC ${web_inc}/host/stb)
web_target(PkgConfig::STB LIBS posse_web_stb)
# Emscripten brings EGL and GLES 3 (as WebGL 2); the browser's fetch replaces the HTTP client.
web_target(PkgConfig::EGL)
web_target(PkgConfig::GLES)
web_target(PkgConfig::HTTPLIB)
web_target(Threads::Threads)
web_target(SQLite::SQLite3 INCLUDES ${web_inc} LIBS ${web_lib}/libsqlite3.a)
web_target(SDL2::SDL2 INCLUDES ${web_inc}/SDL2 LIBS ${web_lib}/libSDL2.a)
web_target(PkgConfig::BULLET INCLUDES ${web_inc}/bullet
  LIBS ${web_lib}/libBulletSoftBody.a ${web_lib}/libBulletDynamics.a ${web_lib}/libBulletCollision.a ${web_lib}/libLinearMath.a)
option(POSSE_WEB_BENCH "Also build the crowd benchmark for the browser (build/web-bench/)" OFF)
option(POSSE_WEB_COMPILE_ONLY "Compile the web sources without the page, where Recast/Detour was not built for the web" OFF)
if(POSSE_WEB_COMPILE_ONLY)
  # Recast/Detour's headers from Debian's native -dev package serve the compiler; nothing is linked.
  find_path(POSSE_RECAST_HEADERS Recast.h PATHS /usr/include PATH_SUFFIXES recastnavigation NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  web_target(recast INCLUDES ${POSSE_RECAST_HEADERS})
else()
  web_target(recast INCLUDES ${web_inc}/recastnavigation
    LIBS ${web_lib}/libDetourCrowd.a ${web_lib}/libDetour.a ${web_lib}/libRecast.a)
endif()

# What every web module of the game links with: WebGL 2, a growing heap, the browser's fetch for
# analytics, and the helpers SDL's audio calls from its own script (Emscripten's packaged SDL port
# would add those itself).
set(posse_web_module_options
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sENVIRONMENT=web -sFETCH=1 -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/app/web/sdl-audio-funcs.json)

include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-compat)
# Exceptions are caught (JSON parsing reports errors that way).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Routines hand over to each other with tail calls (symmetric transfer).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
