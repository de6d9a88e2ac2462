# Settings shared by every target of the project.

find_program(NV_CCACHE ccache)
if(NV_CCACHE)
    # Precompiled headers are only cacheable with these sloppiness settings. Paths below the project root are
    # hashed relative to it, so a clone in another folder (CI, a second work tree) reuses the same compilations.
    set(_nv_launcher ${CMAKE_COMMAND} -E env
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" "CCACHE_NOHASHDIR=1" ${NV_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${_nv_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_nv_launcher})
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

add_library(nv_options INTERFACE)
target_compile_options(nv_options INTERFACE -Wall -Wextra)

if(NV_SANITIZE)
    set(_nv_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(nv_options INTERFACE ${_nv_san} -O1 -g)
    target_link_options(nv_options INTERFACE ${_nv_san})
endif()

# nv_add_library(name SOURCES_VAR) - a static library of the project with the common options.
function(nv_add_library name)
    add_library(${name} STATIC ${ARGN})
    target_link_libraries(${name} PUBLIC nv_options)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# Collects the C++ sources below the given folders (relative to the project root).
function(nv_collect_sources out)
    set(result)
    foreach(dir ${ARGN})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
            ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.cc
            ${PROJECT_SOURCE_DIR}/${dir}/*.h)
        list(APPEND result ${found})
    endforeach()
    set(${out} ${result} PARENT_SCOPE)
endfunction()
