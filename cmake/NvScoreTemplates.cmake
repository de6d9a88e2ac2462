# The new-score catalogue ":/SysTempl.dat" (resources/resources/SysTempl.dat, embedded in nv_score) and the template
# scores ":/templates/*.tpl", which tools/make_score_templates builds from the catalogue with the score model and
# saver at build time. The template scores sit in the object library nv_score_templates (zlib-compressed resources)
# that the program and the tests which open a template link: nv_score itself can't hold them, since the generator
# is built on it.

set(NV_TEMPLATE_CATALOGUE ${PROJECT_SOURCE_DIR}/resources/resources/SysTempl.dat)
set(NV_TEMPLATE_NAMES Solo_Part Piano Vocal_Piano Solo_Piano TAB Guitar_TAB SA_TB SA_TB_Piano S_A_T_B S_A_T_B_Piano
    Duet Organ Quartet Quintet Small_Orchestra Orchestra Drum)

# nv_add_template_catalogue(target) - embeds the catalogue in the target's resources.
function(nv_add_template_catalogue target)
    qt_add_resources(${target} nv_template_catalogue PREFIX "/" BASE ${PROJECT_SOURCE_DIR}/resources/resources
        FILES ${NV_TEMPLATE_CATALOGUE})
endfunction()

# nv_add_score_templates(library) - the generator, its run, and an object library holding its output.
function(nv_add_score_templates library)
    add_executable(make_score_templates ${PROJECT_SOURCE_DIR}/tools/make_score_templates.cpp)
    target_link_libraries(make_score_templates PRIVATE nv_score nv_options)
    set_target_properties(make_score_templates PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

    set(out ${CMAKE_CURRENT_BINARY_DIR}/templates)
    set(files)
    foreach(name ${NV_TEMPLATE_NAMES})
        list(APPEND files ${out}/${name}.tpl)
    endforeach()
    add_custom_command(OUTPUT ${files}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:make_score_templates>
            ${NV_TEMPLATE_CATALOGUE} ${out}
        DEPENDS make_score_templates ${NV_TEMPLATE_CATALOGUE}
        COMMENT "Building the new-score templates"
        VERBATIM)

    add_library(${library} OBJECT)
    qt_add_resources(${library} nv_score_template_files PREFIX "/templates" BASE ${out} FILES ${files}
        OPTIONS -compress-algo zlib -threshold 0)
    target_link_libraries(${library} PRIVATE Qt6::Core nv_options)
endfunction()
