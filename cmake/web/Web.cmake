# The web build (Emscripten, WebGL 2): configured by scripts/web with emcmake. The libraries
# come from the cache scripts/web_deps fills outside the clone; the system's header-only
# libraries are reached through a folder of links, since /usr/include as a whole would bring
# the desktop's C library headers in.
set(CR_WEB ON)
set(CR_TESTS OFF CACHE BOOL "" FORCE)
set(CR_BENCH OFF CACHE BOOL "" FORCE)
if(DEFINED ENV{CR_WEB_CACHE})
    set(cr_web_cache_default "$ENV{CR_WEB_CACHE}")
else()
    set(cr_web_cache_default "$ENV{HOME}/.cache/checkpoint-rush-web")
endif()
set(CR_WEB_CACHE "${cr_web_cache_default}" CACHE PATH "Where scripts/web_deps put the web's libraries")

function(cr_web_library_folder var name)
    file(GLOB found LIST_DIRECTORIES true "${CR_WEB_CACHE}/${name}-[0-9]*")
    list(SORT found)
    list(FILTER found EXCLUDE REGEX "\\.(tar|dsc)")
    list(POP_BACK found folder)
    if(NOT folder OR NOT EXISTS "${folder}/.built")
        message(FATAL_ERROR "no ${name} for the web in ${CR_WEB_CACHE}: run scripts/web_deps")
    endif()
    set(${var} "${folder}" PARENT_SCOPE)
endfunction()
cr_web_library_folder(CR_WEB_BULLET bullet)
cr_web_library_folder(CR_WEB_SQLITE sqlite3)
cr_web_library_folder(CR_WEB_STB stb)

set(links "${CMAKE_BINARY_DIR}/web-system-include")
file(MAKE_DIRECTORY "${links}")
foreach(entry nlohmann tiny_gltf.h stb)
    file(CREATE_LINK "/usr/include/${entry}" "${links}/${entry}" SYMBOLIC)
endforeach()

# What the folders' own find calls look for, found already.
set(BULLET_INCLUDE_DIR "${CR_WEB_BULLET}/include/bullet" CACHE PATH "" FORCE)
set(BULLET_DYNAMICS_LIBRARY "${CR_WEB_BULLET}/lib/libBulletDynamics.a" CACHE FILEPATH "" FORCE)
set(BULLET_COLLISION_LIBRARY "${CR_WEB_BULLET}/lib/libBulletCollision.a" CACHE FILEPATH "" FORCE)
set(BULLET_MATH_LIBRARY "${CR_WEB_BULLET}/lib/libLinearMath.a" CACHE FILEPATH "" FORCE)
set(BULLET_SOFTBODY_LIBRARY "${CR_WEB_BULLET}/lib/libBulletSoftBody.a" CACHE FILEPATH "" FORCE)
set(SQLite3_INCLUDE_DIRS "${CR_WEB_SQLITE}/include")
set(CR_SQLITE_STATIC "${CR_WEB_SQLITE}/lib/libsqlite3.a" CACHE FILEPATH "" FORCE)
set(CR_TINYGLTF_INCLUDE "${links}" CACHE PATH "" FORCE)
set(CR_STB_INCLUDE "${links}/stb" CACHE PATH "" FORCE)
set(CR_STB_STATIC "${CR_WEB_STB}/lib/libstb.a" CACHE FILEPATH "" FORCE)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${links}")
# No threads on the web: the game runs on the page's one thread.
add_library(Threads::Threads INTERFACE IMPORTED)

# Our stand-ins for what the web's C++ library lacks, found before its own headers.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/cmake/web/include")
# The game reports bad content by throwing.
add_compile_options(-fexceptions)
# Coroutines work through the experimental names (see cmake/web/include/coroutine).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
