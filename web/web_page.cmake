# The browser page: bedlam.html (the shell page), bedlam.js, bedlam.wasm and bedlam.data (the
# content and the UI font, downloaded by the page before the game starts), the offline copy's
# service-worker.js, the manifest and icons, and .br and .gz copies to serve precompressed. Included by the
# project's CMakeLists.txt in the browser build only, after its targets are defined.
target_sources(bedlam_engine PRIVATE ${CMAKE_SOURCE_DIR}/web/tinygltf.cpp)
set(web_font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(web_font_licence /usr/share/doc/fonts-dejavu-core/copyright)
if(NOT EXISTS ${web_font})
  message(FATAL_ERROR "${web_font} is missing: scripts/setup installs fonts-dejavu-core")
endif()
# The UI font cut down to the characters the game draws: every character of the content's texts
# and printable ASCII, which covers what a player types into the debug panel (any other typed
# character shows as the font's "?"). The whole font is most of the download otherwise.
# A tool of this machine, not of the browser's sysroot that the cross build searches.
find_program(BEDLAM_PYFTSUBSET pyftsubset NO_CMAKE_FIND_ROOT_PATH)
if(NOT BEDLAM_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset is missing: scripts/setup --web installs fonttools")
endif()
file(GLOB_RECURSE web_texts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*.json)
set(web_text_options "")
foreach(f ${web_texts})
  list(APPEND web_text_options "--text-file=${f}")
endforeach()
set(web_font_subset ${CMAKE_BINARY_DIR}/web-font/DejaVuSans-Bold.ttf)
add_custom_command(OUTPUT ${web_font_subset}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/web-font
  COMMAND ${BEDLAM_PYFTSUBSET} ${web_font} --output-file=${web_font_subset} --unicodes=U+0020-007E
          ${web_text_options} --layout-features=* --no-hinting --desubroutinize
  DEPENDS ${web_font} ${web_texts}
  COMMENT "The UI font cut down to the game's characters")
add_custom_target(bedlam_web_font DEPENDS ${web_font_subset})
add_dependencies(bedlam bedlam_web_font)
# The game's own code optimised for size: the download is most of a first start on a phone's line.
set(BEDLAM_WEB_OPTIMIZE -Oz CACHE STRING "How the browser build compiles the game's own code")
# The engine's code is compiled in its modules' object libraries.
list(TRANSFORM BEDLAM_ENGINE_MODULES PREPEND bedlam_engine_ OUTPUT_VARIABLE web_engine_modules)
# But the engine modules a level step spends most of its time in (beside Bullet, built at -O3) are
# compiled for speed. A level step under node, in one run of bench/wasm_ratio.sh: 1.58x native
# with everything at -Oz, 1.34x with physics and anim at -O3, 1.26x with core and runtime too (for
# 0.13 MB more wasm, which the page's 1.0 MB with brotli no longer holds), 1.22x with every engine
# module at -O3 (0.34 MB more).
set(BEDLAM_WEB_OPTIMIZE_STEP -O3 CACHE STRING
    "How the browser build compiles the engine modules of a level step (empty: as the rest)")
set(BEDLAM_WEB_STEP_MODULES physics anim CACHE STRING
    "The engine modules BEDLAM_WEB_OPTIMIZE_STEP compiles")
list(TRANSFORM BEDLAM_WEB_STEP_MODULES PREPEND bedlam_engine_ OUTPUT_VARIABLE web_step_modules)
foreach(target bedlam_engine ${web_engine_modules} bedlam_game bedlam_app bedlam)
  if(BEDLAM_WEB_OPTIMIZE_STEP AND target IN_LIST web_step_modules)
    target_compile_options(${target} PRIVATE ${BEDLAM_WEB_OPTIMIZE_STEP})
  else()
    target_compile_options(${target} PRIVATE ${BEDLAM_WEB_OPTIMIZE})
  endif()
endforeach()
# The music and the ambience are fetched after the first frame, not in the data the game waits
# for (they are a tenth of the download): the page writes them into the content folder when they
# arrive, and the loops, silent until then, play them.
set(web_late_sounds sounds/music.ogg sounds/ambience.ogg)
set(web_late_excludes "")
foreach(f ${web_late_sounds})
  list(APPEND web_late_excludes "SHELL:--exclude-file */content/${f}")
endforeach()
string(REPLACE ";" "," web_late_list "${web_late_sounds}")
# The page's files, and nothing else of the build, in one folder to serve.
set(BEDLAM_WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the browser page is written")
set_target_properties(bedlam PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${BEDLAM_WEB_PAGE_DIR})
target_link_options(bedlam PRIVATE
  -sUSE_SDL=0                      # SDL2 is our own build: keep emscripten's SDL 1 out
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1
  -sMALLOC=emmalloc                # the small allocator: a level step allocates nothing, so its speed is not at stake
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall']"
  "-sEXPORTED_FUNCTIONS=['_main','_bedlam_page_hidden','_bedlam_gl_restored','_bedlam_sound_arrived']"
  # The JavaScript functions SDL's audio calls from its inline JavaScript, where the linker cannot
  # see them; named in a file, since CMake doubles the '$' of their names on a command line.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl_js_functions.txt
  -sMINIFY_HTML=0                  # the minifier of this emscripten crashes on the page
  -Oz                              # and so is what the linker makes of it
  # SHELL: keeps each pair together (CMake drops a repeated option otherwise).
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/data_folder.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${web_font_subset}@/fonts/DejaVuSans-Bold.ttf"
  # The page links the game's icon itself; the scripts that make content stay out.
  "SHELL:--exclude-file *.py" "SHELL:--exclude-file *app_icon*" ${web_late_excludes})
# A changed page, script or content file links the page again.
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
set_property(TARGET bedlam APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/web/shell.html ${CMAKE_SOURCE_DIR}/web/data_folder.js
  ${CMAKE_SOURCE_DIR}/web/sdl_js_functions.txt ${web_content})
set_property(TARGET bedlam APPEND PROPERTY LINK_DEPENDS ${web_font_subset}
  ${CMAKE_SOURCE_DIR}/web/service-worker.js ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest)
# The font travels with its licence, the game with its licence and notices; then the page gets its
# sizes, version, offline copy, icons and compressed copies.
add_custom_command(TARGET bedlam POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${web_font_licence} $<TARGET_FILE_DIR:bedlam>/DejaVu-fonts-licence.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/NOTICES.md $<TARGET_FILE_DIR:bedlam>
  COMMAND ${CMAKE_COMMAND} -DPAGE=$<TARGET_FILE_DIR:bedlam> -DWEB=${CMAKE_SOURCE_DIR}/web
          -DCONTENT=${CMAKE_SOURCE_DIR}/content -DLATE=${web_late_list}
          -DICONS=${CMAKE_SOURCE_DIR}/content/ui/app_icon -P ${CMAKE_SOURCE_DIR}/web/finish_page.cmake)
