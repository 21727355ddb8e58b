# What `cmake --install` puts where Linux desktops look: the program in the
# binary folder, its desktop entry in applications/ and its icon in the
# hicolor theme. The installed program keeps its data in the user's data
# folder (~/.local/share/quarnel), since its own folder holds no catalogue.
include(GNUInstallDirs)

install(TARGETS quarnel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# `quarnel` without a command becomes the desktop program beside it.
if(TARGET quarnel_desktop)
    install(TARGETS quarnel_desktop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The entry names the program by its full path (a per-user prefix such as
# ~/.local is not always on the desktop session's PATH), so it is written at
# install time, when the prefix (also one given by --prefix) is known.
install(CODE "
    set(QUARNEL_INSTALLED_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quarnel\")
    configure_file(\"${PROJECT_SOURCE_DIR}/packaging/quarnel.desktop.in\"
        \"${PROJECT_BINARY_DIR}/packaging/quarnel.desktop\" @ONLY)
    file(INSTALL \"${PROJECT_BINARY_DIR}/packaging/quarnel.desktop\"
        DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/quarnel.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The PNG renderings (packaging/render-icons.sh) for menus and docks that
# take no SVG, one per hicolor size.
foreach(size 16 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/quarnel-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME quarnel.png)
endforeach()
