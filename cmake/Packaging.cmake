# Debian packages, made by `cpack` from the install (CPack indents the lines
# of a description after the first):
#   appinterface      the bundle tools, the launcher, the plug-in host and its
#                     plug-in, and whatever else is installed without a
#                     component of its own (the default component is "tools")
#   appinterface-dev  the headers, the static libraries and the CMake package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME appinterface)
set(CPACK_PACKAGE_VENDOR "AppInterface developers")
set(CPACK_PACKAGE_CONTACT "AppInterface developers <appinterface@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME appinterface)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
    "Application bundles for Linux: launcher and bundle tools
mkbundle wraps a program in an application bundle (Name.app), whose launcher
starts the program named in the bundle's Info.plist. appbundle puts bundles
in the desktop's application menu and opens them.")
# What the tools run: mkbundle --bundle-libraries writes the RUNPATHs with
# patchelf; appbundle refreshes the desktop's caches with the others when they
# are there. Each name is the same from Debian 10 and Ubuntu 20.04 on.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS patchelf)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS
    "desktop-file-utils, shared-mime-info, gtk-update-icon-cache")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME appinterface-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "Application bundles for Linux: class library and CMake package
The AppInterface class library (strings, integers, memory blocks, files and
folders, alerts) as static libraries with their headers, and a CMake package:
find_package(AppInterface) and appinterface_add_bundle().")
# The static libraries read Info.plist files with libplist, found through
# pkg-config; bundles are made with the tools.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "appinterface (= ${PROJECT_VERSION}), libplist-dev, pkg-config")

include(CPack)
cpack_add_component_group(runtime)
cpack_add_component_group(development)
cpack_add_component(tools GROUP runtime)
cpack_add_component(mathplugin GROUP runtime)
cpack_add_component(development GROUP development)

# What Debian asks of every package: a copyright file and a changelog, and
# man pages, gzipped as its tools do. Each man page is written from the
# declaration that the tool's parser reads, around the prose kept beside the
# tool, so that it names every option the tool takes.
set(packaging_dir ${CMAKE_BINARY_DIR}/packaging)
set(APPINTERFACE_MAN_PAGES_DIR ${packaging_dir})
set(gzipped)
set(pages)
foreach(tool tools/mkbundle/mkbundle tools/appbundle/appbundle plugin-host/plugin-host)
    get_filename_component(name ${tool} NAME)
    set(prose ${PROJECT_SOURCE_DIR}/${tool}.1.prose)
    add_custom_command(OUTPUT ${packaging_dir}/${name}.1
        COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_dir}
        COMMAND write-man-page ${name} ${prose} ${PROJECT_VERSION} ${packaging_dir}/${name}.1
        DEPENDS write-man-page ${prose} VERBATIM)
    list(APPEND pages ${packaging_dir}/${name}.1)
endforeach()
foreach(file ${pages} ${PROJECT_SOURCE_DIR}/packaging/changelog)
    get_filename_component(name ${file} NAME)
    set(zipped ${packaging_dir}/${name}.gz)
    add_custom_command(OUTPUT ${zipped}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_dir}
        COMMAND sh -c "gzip -9n <\"$1\" >\"$2\"" sh ${file} ${zipped}
        DEPENDS ${file} VERBATIM)
    list(APPEND gzipped ${zipped})
endforeach()
add_custom_target(PackagingFiles ALL DEPENDS ${gzipped})
install(FILES ${packaging_dir}/mkbundle.1.gz ${packaging_dir}/appbundle.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
install(FILES ${packaging_dir}/plugin-host.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT mathplugin)
foreach(package_component appinterface:tools appinterface-dev:development)
    string(REPLACE ":" ";" pair ${package_component})
    list(GET pair 0 package)
    list(GET pair 1 component)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${packaging_dir}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endforeach()
