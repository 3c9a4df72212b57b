// The program's start, bound to the first version of __libc_start_main. Since
// 2.34 the start files call a new version, handing no init function: the C
// library then runs the program's constructors itself. Releases before 2.34
// run them only through the init function, so this start hands one, and every
// release runs them once, through it.

using MainFunction = int (*)(int, char**, char**);
using InitFunction = void (*)(int, char**, char**);

extern "C" {

int BaseLibcStartMain(MainFunction main, int argc, char** argv, InitFunction init, void (*fini)(),
                      void (*loaderFini)(), void* stackEnd);
__asm__(".symver BaseLibcStartMain, __libc_start_main@" GLIBC_BASE_VERSION);

// From the start files and the linker.
void _init();
extern InitFunction __init_array_start[];
extern InitFunction __init_array_end[];

} // extern "C"

namespace {

void RunConstructors(int argc, char** argv, char** environment) {
    _init();
    for (InitFunction* constructor = __init_array_start; constructor != __init_array_end;
         ++constructor) {
        (*constructor)(argc, argv, environment);
    }
}

} // namespace

// The destructors need no function of ours: the loader runs them on exit, in
// every release.
extern "C" int __libc_start_main(MainFunction main, int argc, char** argv, InitFunction, void (*)(),
                                 void (*loaderFini)(), void* stackEnd) {
    return BaseLibcStartMain(main, argc, argv, RunConstructors, nullptr, loaderFini, stackEnd);
}
