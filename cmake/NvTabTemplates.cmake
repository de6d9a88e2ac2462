# The built-in tablature tunings ":/tab_templates.dat", written at build time by tools/make_tab_templates.py and
# embedded uncompressed.

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# nv_add_tab_templates(target) - writes the tunings and embeds them in the target's resources.
function(nv_add_tab_templates target)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/tab_templates_generated)
    set(script ${PROJECT_SOURCE_DIR}/tools/make_tab_templates.py)
    add_custom_command(OUTPUT ${out}/tab_templates.dat
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
        COMMAND Python3::Interpreter ${script} --out ${out}/tab_templates.dat
        DEPENDS ${script}
        COMMENT "Writing the built-in tablature tunings"
        VERBATIM)
    qt_add_resources(${target} nv_tab_templates PREFIX "/" BASE ${out} FILES ${out}/tab_templates.dat
        OPTIONS --no-compress)
endfunction()
