// stat and its kin as system calls: since 2.33 the C library has them as
// functions of their own, which older releases lack (they had them inline, over
// __xstat). The kernel's struct stat is the C library's on 64-bit Linux, and
// so is its struct stat64: the 64 names, which the C++ runtime calls, are the
// same calls.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

extern "C" {

int fstatat(int folder, const char* path, struct stat* status, int flags) noexcept {
    return static_cast<int>(syscall(SYS_newfstatat, folder, path, status, flags));
}

int stat(const char* path, struct stat* status) noexcept {
    return fstatat(AT_FDCWD, path, status, 0);
}

int lstat(const char* path, struct stat* status) noexcept {
    return fstatat(AT_FDCWD, path, status, AT_SYMLINK_NOFOLLOW);
}

int fstat(int descriptor, struct stat* status) noexcept {
    return static_cast<int>(syscall(SYS_fstat, descriptor, status));
}

static_assert(sizeof(struct stat) == sizeof(struct stat64));

int fstatat64(int folder, const char* path, struct stat64* status, int flags) noexcept {
    return fstatat(folder, path, reinterpret_cast<struct stat*>(status), flags);
}

int stat64(const char* path, struct stat64* status) noexcept {
    return stat(path, reinterpret_cast<struct stat*>(status));
}

int lstat64(const char* path, struct stat64* status) noexcept {
    return lstat(path, reinterpret_cast<struct stat*>(status));
}

int fstat64(int descriptor, struct stat64* status) noexcept {
    return fstat(descriptor, reinterpret_cast<struct stat*>(status));
}

} // extern "C"
