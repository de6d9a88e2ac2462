# The glossary ":/expressions.mdt" of the expression dialog: our term list tools/expressions.txt, written as the
# Latin-1 file the glossary reader takes by tools/make_expressions.py (Python as found by NvMusicFont.cmake).

# nv_add_expressions(target) - writes the glossary and embeds it in the target's resources.
function(nv_add_expressions target)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/expressions_generated)
    set(script ${PROJECT_SOURCE_DIR}/tools/make_expressions.py)
    set(list ${PROJECT_SOURCE_DIR}/tools/expressions.txt)
    add_custom_command(OUTPUT ${out}/expressions.mdt
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
        COMMAND ${NV_FONTFORGE_PYTHON} ${script} --list ${list} --out ${out}/expressions.mdt
        DEPENDS ${script} ${list}
        COMMENT "Writing the expression glossary"
        VERBATIM)
    qt_add_resources(${target} nv_expressions PREFIX "/" BASE ${out} FILES ${out}/expressions.mdt)
endfunction()
