// arc4random (2.36), which the C++ runtime's random_device may ask, from
// getrandom (2.25). Like the C library's, it never fails: without randomness
// the program ends.

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

extern "C" std::uint32_t arc4random() noexcept {
    std::uint32_t value;
    while (getrandom(&value, sizeof value, 0) != sizeof value) {
        if (errno != EINTR) {
            std::abort();
        }
    }
    return value;
}
