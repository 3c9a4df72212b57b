// stat and its kin as system calls: since 2.33 the C library has them as
// functions of their own, which older releases lack (they had them inline, over
// __xstat). The kernel's struct stat is the C library's on 64-bit Linux.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" {

int stat(const char* path, struct stat* status) noexcept {
    return static_cast<int>(syscall(SYS_newfstatat, AT_FDCWD, path, status, 0));
}

int fstat(int descriptor, struct stat* status) noexcept {
    return static_cast<int>(syscall(SYS_fstat, descriptor, status));
}

int fstatat(int folder, const char* path, struct stat* status, int flags) noexcept {
    return static_cast<int>(syscall(SYS_newfstatat, folder, path, status, flags));
}

} // extern "C"
