# The built-in drum patterns, ":/drum_patterns/<name>.nvd", are written at build time by our own
# tools/make_drum_patterns.py and embedded zlib-compressed in an object library, whose objects every program
# linking the library links, so that their registration before the process entry is never dropped with an unused
# archive member.

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# nv_add_drum_patterns(library)
function(nv_add_drum_patterns library)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/drum_patterns_generated)
    set(script ${PROJECT_SOURCE_DIR}/tools/make_drum_patterns.py)
    add_custom_command(OUTPUT ${out}/drum_patterns.qrc
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
        COMMAND Python3::Interpreter ${script} --out ${out}
        DEPENDS ${script}
        COMMENT "Writing the drum patterns"
        VERBATIM)
    add_custom_command(OUTPUT ${out}/qrc_nv_drum_patterns.cpp
        COMMAND Qt6::rcc --name nv_drum_patterns --compress-algo zlib ${out}/drum_patterns.qrc
            -o ${out}/qrc_nv_drum_patterns.cpp
        DEPENDS ${out}/drum_patterns.qrc Qt6::rcc
        COMMENT "Embedding the drum patterns"
        VERBATIM)
    add_library(nv_drum_patterns OBJECT ${out}/qrc_nv_drum_patterns.cpp)
    set_target_properties(nv_drum_patterns PROPERTIES AUTOMOC OFF)
    target_link_libraries(nv_drum_patterns PRIVATE Qt6::Core)
    target_link_libraries(${library} INTERFACE $<TARGET_OBJECTS:nv_drum_patterns>)
    add_dependencies(${library} nv_drum_patterns)
endfunction()
