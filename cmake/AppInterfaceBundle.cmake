# appinterface_add_bundle(TARGET <executable target> [NAME <name>]
#                         [IDENTIFIER <id>] [OUTPUT_DIRECTORY <folder>]
#                         [BUNDLE_LIBRARIES] [RESOURCES <files or folders>...]
#                         [ICON <file>] [DISPLAY_NAME <name>] [CATEGORY <kind>]
#                         [LOCALIZED_NAMES <lang>=<name>...]
#                         [PASS_ARGUMENTS] [INFO_PLIST <file>]
#                         [DOCUMENT_TYPES <name>:<ext>[,<ext>...]:<mime/type>[:<icon>]...]
#                         [URL_SCHEMES <scheme>...])
#
# Wraps the program that <executable target> builds in <folder>/<name>.app
# (<name> defaults to the target's name, <folder> to the current binary folder):
# the launcher as Contents/MacOS/<name>, an Info.plist that names the program,
# the program and the resources in Contents/Resources, and the launcher's own
# shared libraries in Contents/Frameworks. Opening the bundle starts the
# program. With BUNDLE_LIBRARIES, the shared libraries that the program and the
# resources need beyond the base system are copied into Contents/Frameworks too
# (mkbundle --bundle-libraries), so that the bundle runs on other machines.
# ICON (a PNG, SVG or .icns file), DISPLAY_NAME, LOCALIZED_NAMES and CATEGORY
# (public.app-category.<kind>) are what the desktop shows once the bundle is
# registered with appbundle. PASS_ARGUMENTS, DOCUMENT_TYPES and URL_SCHEMES say
# what the bundle opens (the documents and links reach the program as its
# arguments); INFO_PLIST is an Info.plist of the author's whose keys are kept
# (mkbundle --pass-arguments, --document-type, --url-scheme, --info-plist;
# relative paths are taken from the current source folder). Each argument but
# TARGET, NAME, OUTPUT_DIRECTORY and RESOURCES is the mkbundle option of that
# name (ICON is --icon, DOCUMENT_TYPES a --document-type each): `man mkbundle`
# says more of each. The bundle is remade
# whenever the program, a resource, the icon, the launcher or the bundle tool
# changes; the custom target <target>_bundle builds it and is part of the
# default build.
function(appinterface_add_bundle)
    cmake_parse_arguments(PARSE_ARGV 0 BUNDLE "BUNDLE_LIBRARIES;PASS_ARGUMENTS"
                          "TARGET;NAME;IDENTIFIER;OUTPUT_DIRECTORY;ICON;DISPLAY_NAME;CATEGORY;INFO_PLIST"
                          "RESOURCES;LOCALIZED_NAMES;DOCUMENT_TYPES;URL_SCHEMES")
    if(NOT BUNDLE_TARGET)
        message(FATAL_ERROR "appinterface_add_bundle: TARGET is required")
    endif()
    if(BUNDLE_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "appinterface_add_bundle: unknown arguments ${BUNDLE_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT BUNDLE_NAME)
        set(BUNDLE_NAME ${BUNDLE_TARGET})
    endif()
    if(NOT BUNDLE_OUTPUT_DIRECTORY)
        set(BUNDLE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    set(identifier)
    if(BUNDLE_IDENTIFIER)
        set(identifier --identifier ${BUNDLE_IDENTIFIER})
    endif()
    set(libraries)
    if(BUNDLE_BUNDLE_LIBRARIES)
        set(libraries --bundle-libraries)
    endif()
    set(desktop)
    if(BUNDLE_ICON)
        cmake_path(ABSOLUTE_PATH BUNDLE_ICON BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
        list(APPEND desktop --icon ${BUNDLE_ICON})
    endif()
    if(BUNDLE_DISPLAY_NAME)
        list(APPEND desktop --display-name ${BUNDLE_DISPLAY_NAME})
    endif()
    if(BUNDLE_CATEGORY)
        list(APPEND desktop --category ${BUNDLE_CATEGORY})
    endif()
    foreach(localized IN LISTS BUNDLE_LOCALIZED_NAMES)
        list(APPEND desktop --localized-name ${localized})
    endforeach()
    set(documents)
    if(BUNDLE_PASS_ARGUMENTS)
        list(APPEND documents --pass-arguments)
    endif()
    # A document type's icon (its fourth part) is copied into the bundle: the
    # bundle is made again when it changes.
    set(type_icons)
    foreach(type IN LISTS BUNDLE_DOCUMENT_TYPES)
        list(APPEND documents --document-type ${type})
        string(REPLACE ":" ";" parts "${type}")
        list(LENGTH parts part_count)
        if(part_count EQUAL 4)
            list(GET parts 3 type_icon)
            cmake_path(ABSOLUTE_PATH type_icon BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
            list(APPEND type_icons ${type_icon})
        endif()
    endforeach()
    foreach(scheme IN LISTS BUNDLE_URL_SCHEMES)
        list(APPEND documents --url-scheme ${scheme})
    endforeach()
    if(BUNDLE_INFO_PLIST)
        cmake_path(ABSOLUTE_PATH BUNDLE_INFO_PLIST BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
        list(APPEND documents --info-plist ${BUNDLE_INFO_PLIST})
    endif()
    set(resources)
    foreach(resource IN LISTS BUNDLE_RESOURCES)
        cmake_path(ABSOLUTE_PATH resource BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
        list(APPEND resources ${resource})
    endforeach()

    set(bundle ${BUNDLE_OUTPUT_DIRECTORY}/${BUNDLE_NAME}.app)
    # mkbundle writes the whole bundle at once; its Info.plist stands for it.
    add_custom_command(
        OUTPUT ${bundle}/Contents/Info.plist
        COMMAND $<TARGET_FILE:AppInterface::mkbundle> --force
                --launcher $<TARGET_FILE:AppInterface::launcher> ${identifier} ${libraries}
                ${desktop} ${documents}
                -o ${bundle} $<TARGET_FILE:${BUNDLE_TARGET}> ${resources}
        DEPENDS ${BUNDLE_TARGET} $<TARGET_FILE:AppInterface::mkbundle>
                $<TARGET_FILE:AppInterface::launcher> ${resources} ${BUNDLE_ICON}
                ${type_icons} ${BUNDLE_INFO_PLIST}
        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
        COMMENT "Wrapping ${BUNDLE_TARGET} in ${BUNDLE_NAME}.app"
        VERBATIM)
    add_custom_target(${BUNDLE_TARGET}_bundle ALL DEPENDS ${bundle}/Contents/Info.plist)
endfunction()
