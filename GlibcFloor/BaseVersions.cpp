// The calls that the C library moved into itself, or versioned anew, in 2.32
// and 2.34, bound to their first versions, which every release still answers:
// older releases answer them from libdl and libpthread, which the programs
// built at the floor therefore name as needed.

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>

// A version to bind a symbol to: "name@GLIBC_x.y".
#define BIND_TO_BASE_VERSION(local, name)                                                          \
    __asm__(".symver " #local ", " #name "@" GLIBC_BASE_VERSION)

extern "C" {

void* BaseDlopen(const char* file, int mode);
void* BaseDlsym(void* handle, const char* name);
int BaseDlclose(void* handle);
int BasePthreadOnce(pthread_once_t* control, void (*routine)());
int BasePthreadKeyCreate(pthread_key_t* key, void (*destructor)(void*));
int BasePthreadSigmask(int how, const sigset_t* set, sigset_t* old);
BIND_TO_BASE_VERSION(BaseDlopen, dlopen);
BIND_TO_BASE_VERSION(BaseDlsym, dlsym);
BIND_TO_BASE_VERSION(BaseDlclose, dlclose);
BIND_TO_BASE_VERSION(BasePthreadOnce, pthread_once);
BIND_TO_BASE_VERSION(BasePthreadKeyCreate, __pthread_key_create);
BIND_TO_BASE_VERSION(BasePthreadSigmask, pthread_sigmask);

void* dlopen(const char* file, int mode) noexcept { return BaseDlopen(file, mode); }

void* dlsym(void* handle, const char* name) noexcept { return BaseDlsym(handle, name); }

int dlclose(void* handle) noexcept { return BaseDlclose(handle); }

int pthread_once(pthread_once_t* control, void (*routine)()) {
    return BasePthreadOnce(control, routine);
}

// The unwinder calls it through this name to learn whether threads may run.
int __pthread_key_create(pthread_key_t* key, void (*destructor)(void*)) noexcept {
    return BasePthreadKeyCreate(key, destructor);
}

// Versioned anew in 2.32, when it moved into the C library.
int pthread_sigmask(int how, const sigset_t* set, sigset_t* old) noexcept {
    return BasePthreadSigmask(how, set, old);
}

} // extern "C"
