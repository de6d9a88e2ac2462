# The music fonts "Brevin12" and "Brevin11" are generated at build time by tools/make_music_font.py from the
# Emmentaler glyphs of Debian's lilypond-fonts (SIL Open Font License 1.1), with FontForge's Python module, which
# belongs to Debian's own /usr/bin/python3. The fonts and their licence text are embedded under ":/fonts/".

find_program(NV_FONTFORGE_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
file(GLOB _nv_emmentaler_dirs /usr/share/lilypond/*/fonts/otf)
find_file(NV_EMMENTALER_20 emmentaler-20.otf PATHS ${_nv_emmentaler_dirs} NO_DEFAULT_PATH)
find_file(NV_EMMENTALER_11 emmentaler-11.otf PATHS ${_nv_emmentaler_dirs} NO_DEFAULT_PATH)
set(NV_LILYPOND_FONTS_COPYRIGHT /usr/share/doc/lilypond-fonts/copyright)
if(NOT NV_FONTFORGE_PYTHON OR NOT NV_EMMENTALER_20 OR NOT NV_EMMENTALER_11 OR NOT EXISTS ${NV_LILYPOND_FONTS_COPYRIGHT})
    message(FATAL_ERROR "The music font needs Debian's python3-fontforge and lilypond-fonts (run scripts/install-deps)")
endif()

# nv_add_music_fonts(target) - generates the fonts and embeds them in the target's resources.
function(nv_add_music_fonts target)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/fonts)
    set(script ${PROJECT_SOURCE_DIR}/tools/make_music_font.py)
    add_custom_command(OUTPUT ${out}/Brevin12.ttf ${out}/OFL.txt
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
        COMMAND ${NV_FONTFORGE_PYTHON} ${script} --source ${NV_EMMENTALER_20} --family Brevin12
            --output ${out}/Brevin12.ttf
            --licence-source ${NV_LILYPOND_FONTS_COPYRIGHT} --licence-output ${out}/OFL.txt
        DEPENDS ${script} ${NV_EMMENTALER_20} ${NV_LILYPOND_FONTS_COPYRIGHT}
        COMMENT "Generating the music font Brevin12"
        VERBATIM)
    add_custom_command(OUTPUT ${out}/Brevin11.ttf
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
        COMMAND ${NV_FONTFORGE_PYTHON} ${script} --source ${NV_EMMENTALER_11} --family Brevin11
            --output ${out}/Brevin11.ttf
        DEPENDS ${script} ${NV_EMMENTALER_11}
        COMMENT "Generating the music font Brevin11"
        VERBATIM)
    qt_add_resources(${target} nv_music_fonts PREFIX "/fonts" BASE ${out}
        FILES ${out}/Brevin12.ttf ${out}/Brevin11.ttf ${out}/OFL.txt)

    # A picture of every glyph on a staff, for checking the font by eye: glyphsheet <output.png>.
    add_executable(glyphsheet ${PROJECT_SOURCE_DIR}/tools/glyphsheet.cpp)
    target_link_libraries(glyphsheet PRIVATE ${target} nv_options)
    set_target_properties(glyphsheet PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()
