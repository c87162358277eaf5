# The page: the game's program for the web, linked with its content package and the page's
# own files, into build-web/page/. Then each download is compressed beside itself for the
# server, and files.json gives the loader their sizes for its progress bar.
target_link_libraries(checkpoint-rush PRIVATE cr_window)
set(CR_PAGE_DIR "${CMAKE_BINARY_DIR}/page")
set(CR_PAGE_FILES "${CMAKE_SOURCE_DIR}/src/platform/app/web")
set(CR_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
set_target_properties(checkpoint-rush PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CR_PAGE_DIR}")
target_link_options(checkpoint-rush PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['FS']"
    -sMINIFY_HTML=0
    "SHELL:--pre-js ${CR_PAGE_FILES}/pre.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
    "SHELL:--preload-file ${CR_FONT}@${CR_FONT}")
set_property(TARGET checkpoint-rush APPEND PROPERTY LINK_DEPENDS "${CR_PAGE_FILES}/pre.js")
add_custom_command(TARGET checkpoint-rush POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CR_PAGE_FILES}/index.html" "${CR_PAGE_DIR}/index.html"
    COMMAND ${CMAKE_COMMAND} "-DPAGE=${CR_PAGE_DIR}" -P "${CMAKE_SOURCE_DIR}/cmake/web/PackPage.cmake"
    VERBATIM)
