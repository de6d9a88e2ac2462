# The built-in guitar chord library ":/chords.dat": our own fingerings, written at build time by
# tools/make_chords.py and embedded zlib-compressed.

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# nv_add_chords(target) - writes the library and embeds it in the target's resources.
function(nv_add_chords target)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/chords_generated)
    set(script ${PROJECT_SOURCE_DIR}/tools/make_chords.py)
    add_custom_command(OUTPUT ${out}/chords.dat
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
        COMMAND Python3::Interpreter ${script} --out ${out}/chords.dat
        DEPENDS ${script}
        COMMENT "Writing the built-in guitar chord library"
        VERBATIM)
    qt_add_resources(${target} nv_chords PREFIX "/" BASE ${out} FILES ${out}/chords.dat
        OPTIONS --compress-algo zlib --threshold 0)
endfunction()
