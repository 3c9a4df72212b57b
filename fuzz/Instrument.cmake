# Instruments every target of ours (they all link AppInterfaceBuildFlags, the
# fuzz targets too) for libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer:
# the library's own code must carry coverage, or the fuzzer sees only its harness.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "APPINTERFACE_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
target_compile_options(AppInterfaceBuildFlags INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
target_link_options(AppInterfaceBuildFlags INTERFACE -fsanitize=address,undefined)
