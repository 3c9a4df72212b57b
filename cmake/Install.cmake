# What `cmake --install` puts under the prefix: the libraries and their headers,
# the launcher, the bundle tools, and a package for find_package(AppInterface).
include(CMakePackageConfigHelpers)

set(APPINTERFACE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/AppInterface)
# The library's headers go flat into this folder (users include "aString.h"),
# and the platform's face keeps its own folders in Platform/ below it, since the
# library's headers include them so.
set(APPINTERFACE_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/AppInterface)

# The same names inside this build as in an installed package.
add_library(AppInterface::AppInterface ALIAS AppInterface)
add_executable(AppInterface::launcher ALIAS launcher)
add_executable(AppInterface::mkbundle ALIAS mkbundle)
add_executable(AppInterface::appbundle ALIAS appbundle)

# Components: "tools" for what runs (also the default, for anything installed
# without one), "development" for what builds against the library, and
# "mathplugin" (mathplugin/) for the plug-in and its host.
install(TARGETS AppInterface EXPORT AppInterfaceTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        FILE_SET HEADERS DESTINATION ${APPINTERFACE_INCLUDE_DIR} COMPONENT development)
install(TARGETS MacPlatform EXPORT AppInterfaceTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        FILE_SET HEADERS DESTINATION ${APPINTERFACE_INCLUDE_DIR}/Platform COMPONENT development)
install(TARGETS mkbundle appbundle EXPORT AppInterfaceTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
# Not on the PATH: it is only ever run from inside a bundle.
install(TARGETS launcher EXPORT AppInterfaceTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/AppInterface COMPONENT tools)

# The watcher's systemd user unit, naming the tool where this install puts it
# (the prefix is known only now: cmake --install --prefix may change it). Under
# lib/ and not the library folder, which Debian makes lib/<triplet>: systemd
# looks for user units in <prefix>/lib/systemd/user only.
set(APPINTERFACE_USER_UNIT_DIR lib/systemd/user CACHE PATH "Where systemd user units go")
set(installed_unit ${CMAKE_BINARY_DIR}/installed/appbundle-watch.service)
install(CODE "
    set(appbundle_program \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/appbundle\")
    configure_file(\"${PROJECT_SOURCE_DIR}/tools/appbundle/appbundle-watch.service.in\"
                   \"${installed_unit}\" @ONLY)
")
install(FILES ${installed_unit} DESTINATION ${APPINTERFACE_USER_UNIT_DIR})

install(EXPORT AppInterfaceTargets NAMESPACE AppInterface::
        DESTINATION ${APPINTERFACE_PACKAGE_DIR} COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/AppInterfaceConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/AppInterfaceConfig.cmake
                              INSTALL_DESTINATION ${APPINTERFACE_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/AppInterfaceConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/AppInterfaceConfig.cmake
              ${CMAKE_BINARY_DIR}/AppInterfaceConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/AppInterfaceBundle.cmake
        DESTINATION ${APPINTERFACE_PACKAGE_DIR} COMPONENT development)
