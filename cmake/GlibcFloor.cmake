# Where the launcher and the tools run: every C library from 2.28 on (Debian 10,
# RHEL 8, Ubuntu 20.04), whatever the build machine has. The C++ runtime and
# libplist are linked in, and the calls of newer releases that the runtime, the
# unwinder and the start files make are answered by GlibcFloor/ or bound to
# their first versions. A checking build runs where it is built, with its
# runtimes shared.
set(glibc_base_versions x86_64 GLIBC_2.2.5 aarch64 GLIBC_2.17)
list(FIND glibc_base_versions ${CMAKE_SYSTEM_PROCESSOR} machine)
if(NOT APPINTERFACE_SANITIZE AND NOT APPINTERFACE_FUZZ AND machine GREATER_EQUAL 0)
    math(EXPR version_at "${machine} + 1")
    list(GET glibc_base_versions ${version_at} base_version)
    set(floor_source ${PROJECT_SOURCE_DIR}/GlibcFloor)
    add_library(GlibcFloor OBJECT
        ${floor_source}/BaseVersions.cpp
        ${floor_source}/FileStatus.cpp
        ${floor_source}/FindObject.cpp
        ${floor_source}/Randomness.cpp
        ${floor_source}/SingleThreaded.cpp
        ${floor_source}/StartMain.cpp)
    target_compile_definitions(GlibcFloor PRIVATE GLIBC_BASE_VERSION="${base_version}")
    # Hidden: they answer the program's own calls, never the C library's.
    target_compile_options(GlibcFloor PRIVATE -fvisibility=hidden)
    target_link_libraries(GlibcFloor PRIVATE AppInterfaceBuildFlags)
    set(APPINTERFACE_GLIBC_FLOOR 2.28)
endif()

# appinterface_link_at_glibc_floor(<executable>): builds a program of the
# platform to run at the floor. libplist is linked in right after the
# platform, so that the platform's calls find it there; the shared libplist
# that the platform names is then needed by nothing and, as needed, not named
# (other releases have it at another soname, or not at all). The libraries
# left shared are the ones every supported release has at the same soname.
function(appinterface_link_at_glibc_floor target)
    target_link_options(${target} PRIVATE LINKER:--as-needed)
    if(TARGET GlibcFloor)
        target_link_libraries(${target} PRIVATE GlibcFloor MacPlatform StaticLibplist)
        # Releases before 2.34 answer the base versions of dlopen and
        # pthread_once from these two; newer ones keep them as empty names.
        target_link_options(${target} BEFORE PRIVATE -static-libstdc++ -static-libgcc
                            LINKER:--no-as-needed,-l:libdl.so.2,-l:libpthread.so.0)
    endif()
endfunction()
