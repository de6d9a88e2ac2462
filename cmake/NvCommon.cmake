# Settings shared by every target of the project.

find_program(NV_CCACHE ccache)
if(NV_CCACHE)
    # Precompiled headers are only cacheable with these sloppiness settings. Paths below the project root are
    # hashed relative to it, and the working folder not at all, so a clone in another folder (CI, a second work
    # tree) reuses every compilation: no compile line may name the checkout's folder (see nv_test_support).
    set(_nv_launcher ${CMAKE_COMMAND} -E env
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" "CCACHE_NOHASHDIR=1" ${NV_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${_nv_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${_nv_launcher})
endif()

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

# The optimised build is optimised across the project's libraries as well. Opening or saving a score runs through
# hundreds of small functions of the model, spread over the libraries' batches, and the compiler inlines one into
# another only where it sees both: at link time it sees them all (an open takes some 5 to 10% less time).
# Compiling for link-time optimisation leaves out the code generation, so a cold build takes no longer. Only
# Release: the sanitizer build that the tests run stays as it is, and a setting given when configuring is kept.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT DEFINED CMAKE_INTERPROCEDURAL_OPTIMIZATION)
    include(CheckIPOSupported)
    check_ipo_supported(RESULT _nv_ipo LANGUAGES C CXX)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ${_nv_ipo})
endif()

add_library(nv_options INTERFACE)
target_compile_options(nv_options INTERFACE -Wall -Wextra)

if(NV_SANITIZE)
    set(_nv_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    # The configuration scripts/test builds is also the gate: no warning passes, shadowed names included.
    # Line tables (-g1) are all the sanitizers' reports need, and they keep compiling and linking fast.
    target_compile_options(nv_options INTERFACE ${_nv_san} -O1 -g1 -Werror -Wshadow)
    target_link_options(nv_options INTERFACE ${_nv_san})
endif()

# nv_test_options: the code of the tests themselves (suites, their support libraries, benchmarks) is compiled without
# optimisation: it runs once and mostly calls into the libraries, which keep their optimisation. The libraries keep
# every check of both sanitizers; the test code keeps the address checks and the undefined-behaviour checks of its
# arithmetic, but not the checks on every pointer use (a null or misaligned pointer, an object's dynamic type) and
# scope ends, which cost half the compile time of a test file: a null pointer there still stops the test with the
# address sanitizer's report, and the libraries it calls check their pointers themselves.
add_library(nv_test_options INTERFACE)
if(NV_SANITIZE)
    target_compile_options(nv_test_options INTERFACE
        -O0 -fno-sanitize=vptr,null,alignment -fno-sanitize-address-use-after-scope)
endif()

# nv_include_tree(target PATHS...) - what the target's sources and its users may include: the named folders and files
# below the project root, linked into a tree of the target's own in the build folder. Includes are written from the
# project root ("Source/Score/Measure.h"), so a header outside the tree is not found and an upward include fails to
# compile; scripts/check-includes states the same rules for the tests and explains a failure.
function(nv_include_tree target)
    set(tree ${CMAKE_BINARY_DIR}/include/${target})
    foreach(path ${ARGN})
        get_filename_component(parent ${tree}/${path} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${tree}/${path} SYMBOLIC)
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${tree})
    else()
        target_include_directories(${target} PUBLIC ${tree})
    endif()
endfunction()

# nv_add_library(name INCLUDES paths...) - a static library of the project with the common options; its sources are
# listed by the CMakeLists.txt of the folders it is built from.
# Sources are compiled in batches (unity builds): a batch parses the common headers once and instantiates the
# templates they share once, which more than halves a cold build. So two files of one target must not give a
# file-local name (a static function, a name in an unnamed namespace) the same spelling. 0 puts each target into one
# unit, which shows every such pair at once.
set(NV_UNITY_BATCH 16 CACHE STRING "Source files per unity batch")

function(nv_add_library name)
    cmake_parse_arguments(L "" "" "INCLUDES" ${ARGN})
    add_library(${name} STATIC)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${NV_UNITY_BATCH})
    target_link_libraries(${name} PUBLIC nv_options)
    nv_include_tree(${name} ${L_INCLUDES})
endfunction()
