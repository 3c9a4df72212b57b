// The C++ runtime skips its atomic operations while the C library says that
// the process has one thread (2.32). Older releases do not say, so the flag is
// ours, and it never claims a single thread.

extern "C" {
char __libc_single_threaded = 0;
}
