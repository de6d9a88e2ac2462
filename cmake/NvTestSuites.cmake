# nv_add_gtest_suites(target PREFIX prefix): one ctest test per GoogleTest suite of the target's executable.
#
# A test process costs far more to start than most tests take to run: the loader maps a large sanitized executable
# and the leak checker walks the heap at exit. One process per suite pays that once for all the suite's tests,
# while ctest still runs the suites in parallel and names the failing one (its output names the failing test).
# The suites are listed when ctest starts, from the executable itself, so a new test needs no CMake change.
function(nv_add_gtest_suites target)
    cmake_parse_arguments(S "" "PREFIX;TIMEOUT" "" ${ARGN})
    set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}")
    string(CONCAT content
        "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
        "  if(NOT EXISTS \"${base}_suites.cmake\" OR\n"
        "     NOT \"${base}_suites.cmake\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\")\n"
        "    set(NV_EXE [==[$<TARGET_FILE:${target}>]==])\n"
        "    set(NV_PREFIX [==[${S_PREFIX}]==])\n"
        "    set(NV_TIMEOUT [==[${S_TIMEOUT}]==])\n"
        "    set(NV_WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
        "    set(NV_OUT [==[${base}_suites.cmake]==])\n"
        "    include([==[${PROJECT_SOURCE_DIR}/cmake/NvTestSuitesList.cmake]==])\n"
        "  endif()\n"
        "  include(\"${base}_suites.cmake\")\n"
        "else()\n"
        "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
        "endif()\n")
    file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${content}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
