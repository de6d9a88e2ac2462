# Run by ctest through nv_add_gtest_suites: lists the suites of NV_EXE and writes NV_OUT, which adds one test per
# suite. A listing that fails adds one failing test that says so, rather than silently running nothing.
execute_process(COMMAND "${NV_EXE}" --gtest_list_tests
    WORKING_DIRECTORY "${NV_WORKDIR}" TIMEOUT 120
    RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
set(script "")
if(NOT result EQUAL 0)
    string(APPEND script "add_test([==[${NV_PREFIX}LISTING_FAILED]==] \"${CMAKE_COMMAND}\" -E false)\n")
    message(WARNING "Listing the tests of ${NV_EXE} failed (${result}): ${errors}")
else()
    string(REPLACE "\n" ";" lines "${listing}")
    foreach(line IN LISTS lines)
        # Suite lines start in the first column and end with '.', optionally followed by a type comment.
        if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
            set(suite "${CMAKE_MATCH_1}")
            set(name "${NV_PREFIX}${suite}")
            # A suite that measures real time (named ...RealTimeTest) runs while no other test does.
            set(serial "")
            if(suite MATCHES "RealTimeTest$")
                set(serial " RUN_SERIAL TRUE")
            endif()
            string(APPEND script
                "add_test([==[${name}]==] [==[${NV_EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
                "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${NV_WORKDIR}]==]"
                " TIMEOUT ${NV_TIMEOUT}${serial})\n")
        endif()
    endforeach()
endif()
file(WRITE "${NV_OUT}" "${script}")
