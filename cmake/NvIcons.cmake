# The program's icons and palette cursors are drawn at build time by our own tools/make_icons.py from the member
# table tools/icon_members.tsv: the pictures, their resource lists and the entries of the icon and cursor maps. Words in the pictures
# are outlines of the glyphs of Debian's DejaVu Sans Bold (fonts-dejavu-core), read with FontForge's Python module,
# which belongs to Debian's own /usr/bin/python3 (found by NvMusicFont.cmake).

find_file(NV_ICON_FONT DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH)
if(NOT NV_ICON_FONT)
    message(FATAL_ERROR "The icons need Debian's fonts-dejavu-core (run scripts/install-deps)")
endif()

# nv_add_icons(library) - the library gets the maps' entries as a source; the pictures are embedded under
# ":/icons/" (the tree "icons") and the cursors under ":/cursors/palettes/" (the tree "palette") in an object
# library whose objects every program linking the library links, so that their registration before the process
# entry is never dropped with an unused archive member.
function(nv_add_icons library)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/icons_generated)
    set(script ${PROJECT_SOURCE_DIR}/tools/make_icons.py)
    set(table ${PROJECT_SOURCE_DIR}/tools/icon_members.tsv)
    add_custom_command(OUTPUT ${out}/icons.qrc ${out}/palette.qrc ${out}/BitmapListIcons.cpp
        COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
        COMMAND ${NV_FONTFORGE_PYTHON} ${script} --table ${table} --font ${NV_ICON_FONT} --out ${out}
        DEPENDS ${script} ${table} ${NV_ICON_FONT}
        COMMENT "Drawing the icons"
        VERBATIM)
    target_sources(${library} PRIVATE ${out}/BitmapListIcons.cpp)
    set_source_files_properties(${out}/BitmapListIcons.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

    add_custom_command(OUTPUT ${out}/qrc_nv_icons.cpp
        COMMAND Qt6::rcc --name nv_icons --compress-algo zlib --threshold 0 ${out}/icons.qrc
            -o ${out}/qrc_nv_icons.cpp
        DEPENDS ${out}/icons.qrc Qt6::rcc
        COMMENT "Embedding the icons"
        VERBATIM)
    add_custom_command(OUTPUT ${out}/qrc_nv_palette.cpp
        COMMAND Qt6::rcc --name nv_palette --compress-algo zlib --threshold 0 ${out}/palette.qrc
            -o ${out}/qrc_nv_palette.cpp
        DEPENDS ${out}/palette.qrc Qt6::rcc
        COMMENT "Embedding the palette cursors"
        VERBATIM)
    add_library(nv_icon_resources OBJECT ${out}/qrc_nv_icons.cpp ${out}/qrc_nv_palette.cpp)
    set_target_properties(nv_icon_resources PROPERTIES AUTOMOC OFF)
    target_link_libraries(nv_icon_resources PRIVATE Qt6::Core)
    target_link_libraries(${library} INTERFACE $<TARGET_OBJECTS:nv_icon_resources>)
    add_dependencies(${library} nv_icon_resources)
endfunction()
