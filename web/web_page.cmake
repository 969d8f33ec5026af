# The browser page: bedlam.html (the shell page), bedlam.js, bedlam.wasm and bedlam.data (the
# content and the UI font, downloaded by the page before the game starts). Included by the
# project's CMakeLists.txt in the browser build only, after its targets are defined.
target_sources(bedlam_engine PRIVATE ${CMAKE_SOURCE_DIR}/web/tinygltf.cpp)
set(web_font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(web_font_licence /usr/share/doc/fonts-dejavu-core/copyright)
if(NOT EXISTS ${web_font})
  message(FATAL_ERROR "${web_font} is missing: scripts/setup installs fonts-dejavu-core")
endif()
# The page's files, and nothing else of the build, in one folder to serve.
set(BEDLAM_WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the browser page is written")
set_target_properties(bedlam PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${BEDLAM_WEB_PAGE_DIR})
target_link_options(bedlam PRIVATE
  -sUSE_SDL=0                      # SDL2 is our own build: keep emscripten's SDL 1 out
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS']"
  "-sEXPORTED_FUNCTIONS=['_main','_bedlam_page_hidden']"
  # The JavaScript functions SDL's audio calls from its inline JavaScript, where the linker cannot
  # see them; named in a file, since CMake doubles the '$' of their names on a command line.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl_js_functions.txt
  -sMINIFY_HTML=0                  # the minifier of this emscripten crashes on the page
  # SHELL: keeps each pair together (CMake drops a repeated option otherwise).
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/data_folder.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${web_font}@/fonts/DejaVuSans-Bold.ttf"
  "SHELL:--exclude-file *.py")
# A changed page, script or content file links the page again.
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
set_property(TARGET bedlam APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/shell.html ${CMAKE_SOURCE_DIR}/web/data_folder.js
  ${CMAKE_SOURCE_DIR}/web/sdl_js_functions.txt ${web_content})
# The font travels with its licence, the game with its licence and notices.
add_custom_command(TARGET bedlam POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${web_font_licence} $<TARGET_FILE_DIR:bedlam>/DejaVu-fonts-licence.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/NOTICES.md $<TARGET_FILE_DIR:bedlam>)
