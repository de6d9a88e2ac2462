# The program's pictures (splash screens, About box banners, window icon and logo) are drawn at build time by our
# own tools/make_images.cpp and embedded under ":/splash/" and ":/logo/". The small drop-down arrows of the status
# bar's buttons are our own SVG files in resources/icons, embedded under ":/icons/".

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
    set(icons ${PROJECT_SOURCE_DIR}/resources/icons)
    qt_add_resources(${target} nv_menu_arrows PREFIX "/icons" BASE ${icons}
        FILES ${icons}/midiconsole/arrow_up.svg ${icons}/midiconsole/arrow_over.svg
              ${icons}/midiconsole/arrow_down.svg ${icons}/midiconsole/arrow_grey.svg)
endfunction()
