# libplist as a static library, for the launcher alone: a launcher that needs
# no library of its own starts wherever the C library is old enough, without a
# RUNPATH and without /proc to expand one. Debian ships libplist shared only,
# so it is compiled here from the Debian source package of the release the
# machine has installed (the same headers the platform layer compiles with).
set(APPINTERFACE_LIBPLIST_SOURCE ${CMAKE_BINARY_DIR}/libplist-source CACHE PATH
    "Where the Debian source package of libplist is unpacked (fetched when missing)")
if(NOT EXISTS ${APPINTERFACE_LIBPLIST_SOURCE}/.unpacked)
    message(STATUS "Fetching the Debian source package of libplist")
    execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/FetchDebianSource.sh libplist-dev
                            ${APPINTERFACE_LIBPLIST_SOURCE}
                    RESULT_VARIABLE fetched)
    if(NOT fetched EQUAL 0)
        message(FATAL_ERROR "The libplist source package could not be fetched; give an "
                            "unpacked one with -DAPPINTERFACE_LIBPLIST_SOURCE=<folder>")
    endif()
endif()

set(plist_source ${APPINTERFACE_LIBPLIST_SOURCE})
add_library(StaticLibplist STATIC
    ${plist_source}/libcnary/node.c
    ${plist_source}/libcnary/node_list.c
    ${plist_source}/src/base64.c
    ${plist_source}/src/bytearray.c
    ${plist_source}/src/hashtable.c
    ${plist_source}/src/ptrarray.c
    ${plist_source}/src/time64.c
    ${plist_source}/src/xplist.c
    ${plist_source}/src/bplist.c
    ${plist_source}/src/plist.c)
target_include_directories(StaticLibplist SYSTEM PRIVATE
    ${plist_source}/include ${plist_source} ${plist_source}/src ${plist_source}/libcnary/include)
# What its configure script finds on every glibc system.
target_compile_definitions(StaticLibplist PRIVATE
    HAVE_GMTIME_R HAVE_LOCALTIME_R HAVE_TIMEGM HAVE_STRPTIME HAVE_TM_TM_GMTOFF HAVE_TM_TM_ZONE
    HAVE_STRNDUP HAVE_STPCPY HAVE_MEMMEM HAVE_ASPRINTF HAVE_VASPRINTF
    $<IF:$<STREQUAL:${CMAKE_C_BYTE_ORDER},BIG_ENDIAN>,__BIG_ENDIAN__,__LITTLE_ENDIAN__>)
# Its own code, compiled as its authors do, not held to our warnings.
target_compile_options(StaticLibplist PRIVATE -w -fvisibility=hidden)

# The source package and version compiled here, as its changelog names them:
# every bundle's notice points to exactly this source.
file(STRINGS ${plist_source}/debian/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^([a-z0-9.+-]+) \\(([^)]+)\\)")
    message(FATAL_ERROR "${plist_source}/debian/changelog names no source package and version")
endif()
set(APPINTERFACE_LIBPLIST_SOURCE_PACKAGE ${CMAKE_MATCH_1})
set(APPINTERFACE_LIBPLIST_SOURCE_VERSION ${CMAKE_MATCH_2})
