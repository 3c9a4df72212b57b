# How this project's own targets are compiled: warnings, and the sanitizers when
# asked for. Linked privately by each of our targets, never exported, so that a
# project using the installed package keeps its own flags.
add_library(AppInterfaceBuildFlags INTERFACE)
# The language of every target here, whatever the compiler's default.
target_compile_features(AppInterfaceBuildFlags INTERFACE cxx_std_20)
target_compile_options(AppInterfaceBuildFlags INTERFACE -Wall -Wextra
                       $<$<BOOL:${APPINTERFACE_WERROR}>:-Werror>)
if(APPINTERFACE_SANITIZE)
    target_compile_options(AppInterfaceBuildFlags INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(AppInterfaceBuildFlags INTERFACE -fsanitize=address,undefined)
endif()
