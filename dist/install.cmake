# What `cmake --install` puts under the prefix: the game, its content, the desktop entry, icon and
# AppStream metadata, the licence and the notices; and what the executable knows of them.
include(GNUInstallDirs)

# Where an installed game finds its content: relative to its executable, so a prefix chosen at
# install time (cmake --install --prefix P) works.
file(RELATIVE_PATH bedlam_installed_content /bedlam/${CMAKE_INSTALL_BINDIR} /bedlam/${CMAKE_INSTALL_DATADIR}/bedlam/content)
if(BEDLAM_CONTENT_ROOT STREQUAL "${CMAKE_SOURCE_DIR}/content")
  set(bedlam_content_root_configured 0)
else()
  set(bedlam_content_root_configured 1)
endif()
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/app/content_folder.cpp PROPERTIES COMPILE_DEFINITIONS
  "BEDLAM_INSTALLED_CONTENT=\"${bedlam_installed_content}\";BEDLAM_BUILD_DIR=\"${CMAKE_BINARY_DIR}\";BEDLAM_CONTENT_ROOT_CONFIGURED=${bedlam_content_root_configured}")

# --version tells the project's version.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/app/options.cpp PROPERTIES COMPILE_DEFINITIONS
  "BEDLAM_VERSION=\"${PROJECT_VERSION}\"")

if(EMSCRIPTEN)
  return()  # the browser page is served, not installed
endif()
set(bedlam_app_id com.morvask.Bedlam)
configure_file(${CMAKE_SOURCE_DIR}/dist/${bedlam_app_id}.metainfo.xml ${CMAKE_BINARY_DIR}/dist/${bedlam_app_id}.metainfo.xml @ONLY)

install(TARGETS bedlam RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The content without the scripts that generate parts of it.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/bedlam/content
        PATTERN "*.py" EXCLUDE PATTERN "__pycache__" EXCLUDE PATTERN "anim/source" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/dist/${bedlam_app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/${bedlam_app_id}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_BINARY_DIR}/dist/${bedlam_app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/NOTICES.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/bedlam)
