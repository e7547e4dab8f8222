# The libraries of the browser build, under the names the desktop build finds them by, so the
# targets below them are declared once for both. scripts/web builds SDL2, Bullet and
# Recast/Detour from Debian's sources into TANK_WEB_PREFIX and links the header-only libraries
# there; GL (WebGL 2 as OpenGL ES 3.0) and OpenAL (on Web Audio) are emscripten's own.
if(NOT TANK_WEB_PREFIX)
  if(DEFINED ENV{TANK_WEB_CACHE})
    set(TANK_WEB_PREFIX "$ENV{TANK_WEB_CACHE}/prefix")
  else()
    set(TANK_WEB_PREFIX "$ENV{HOME}/.cache/tankgame-web/prefix")
  endif()
endif()
if(NOT TANK_WEB_PREFIX OR NOT EXISTS "${TANK_WEB_PREFIX}/include")
  message(FATAL_ERROR "The web build needs the libraries scripts/web builds: run scripts/web")
endif()
set(WEB_INCLUDE "${TANK_WEB_PREFIX}/include")
set(WEB_LIB "${TANK_WEB_PREFIX}/lib")

# Exceptions on: the loaders report damaged files by them.
add_compile_options(-fexceptions)
# Routines hand over to each other by tail calls (a resumed awaiter's handle).
add_compile_options(-mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call)
add_link_options(-fexceptions)

add_library(SDL2::SDL2 INTERFACE IMPORTED)
# -I, not the -isystem of an imported target: emscripten's own SDL 1.3 headers sit in a system
# folder searched before those.
set_target_properties(SDL2::SDL2 PROPERTIES INTERFACE_COMPILE_OPTIONS "-I${WEB_INCLUDE}/SDL2"
                                            INTERFACE_LINK_LIBRARIES "${WEB_LIB}/libSDL2.a")
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_OPTIONS "-lopenal")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(glm::glm INTERFACE IMPORTED)
add_library(PkgConfig::stb INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json glm::glm PkgConfig::stb
                      PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${WEB_INCLUDE};${WEB_INCLUDE}/stb")
# Debian ships tinygltf and stb compiled; here their implementations are one source file.
add_library(tank_web_header_libraries STATIC ${CMAKE_CURRENT_SOURCE_DIR}/cmake/web/HeaderLibraries.cpp)
target_include_directories(tank_web_header_libraries PUBLIC "${WEB_INCLUDE}" "${WEB_INCLUDE}/stb")
add_library(TinyGLTF::TinyGLTF ALIAS tank_web_header_libraries)
add_library(PkgConfig::bullet INTERFACE IMPORTED)
set_target_properties(PkgConfig::bullet PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${WEB_INCLUDE}/bullet"
  INTERFACE_LINK_LIBRARIES "${WEB_LIB}/libBulletDynamics.a;${WEB_LIB}/libBulletCollision.a;${WEB_LIB}/libLinearMath.a")
# GL comes from <GLES3/gl3.h>; fonts are bundled, so neither epoxy nor fontconfig is linked.
add_library(PkgConfig::epoxy INTERFACE IMPORTED)
add_library(Fontconfig::Fontconfig INTERFACE IMPORTED)
set(RECAST_INCLUDE_DIR "${WEB_INCLUDE}/recastnavigation")
set(RECAST_LIB "${WEB_LIB}/libRecast.a")
set(DETOUR_LIB "${WEB_LIB}/libDetour.a")
set(DETOURCROWD_LIB "${WEB_LIB}/libDetourCrowd.a")
add_compile_definitions(TANK_BUNDLED_FONT="/fonts/game.ttf")
