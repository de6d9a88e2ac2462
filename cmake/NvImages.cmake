# The program's pictures (splash screens, About box banners, window icon and logo) are drawn at build time by our
# own tools/make_images.cpp and embedded under ":/splash/" and ":/logo/"; the logo is embedded a second time as the
# picture of document windows, ":/icons/sub_window/NV64_logo.tif".

# nv_add_images(target) - generates the pictures and embeds them in the target's resources.
function(nv_add_images target)
    # A plain Qt program, without the project's sanitizer options: it runs during the build.
    add_executable(make_images ${PROJECT_SOURCE_DIR}/tools/make_images.cpp)
    target_link_libraries(make_images PRIVATE Qt6::Gui)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/images)
    set(splashes ${out}/splash/ReaderSplash_eng.png ${out}/splash/ReaderSplash_ger.png)
    set(logos ${out}/logo/NV64_Reader_banner_eng.png ${out}/logo/NV64_Reader_banner_ger.png ${out}/logo/NV64Logo.png
        ${out}/logo/NV64_Window_Logo.tif)
    add_custom_command(OUTPUT ${splashes} ${logos}
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:make_images> ${out}
        DEPENDS make_images ${PROJECT_SOURCE_DIR}/tools/make_images.cpp
        COMMENT "Drawing the splash screens, banners and logos"
        VERBATIM)
    qt_add_resources(${target} nv_splash_images PREFIX "/splash" BASE ${out}/splash FILES ${splashes})
    qt_add_resources(${target} nv_logo_images PREFIX "/logo" BASE ${out}/logo FILES ${logos})
    add_custom_command(OUTPUT ${out}/sub_window/NV64_logo.tif
        COMMAND ${CMAKE_COMMAND} -E copy ${out}/logo/NV64_Window_Logo.tif ${out}/sub_window/NV64_logo.tif
        DEPENDS ${out}/logo/NV64_Window_Logo.tif
        VERBATIM)
    qt_add_resources(${target} nv_window_logo PREFIX "/icons/sub_window" BASE ${out}/sub_window
        FILES ${out}/sub_window/NV64_logo.tif)
endfunction()
