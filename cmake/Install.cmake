include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/mp4demux)
set(pkgconfig_folder ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(TARGETS mp4demux EXPORT mp4demux FILE_SET HEADERS
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT mp4demux NAMESPACE mp4demux:: FILE mp4demux-config.cmake
        DESTINATION ${package_folder})
write_basic_package_version_file(mp4demux-config-version.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/mp4demux-config-version.cmake DESTINATION ${package_folder})

# The paths are relative to the file itself, so that it holds under any `cmake --install --prefix`.
file(RELATIVE_PATH pkgconfig_to_headers
     ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/mp4demux.pc.in mp4demux.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/mp4demux.pc DESTINATION ${pkgconfig_folder})
