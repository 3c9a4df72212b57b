// Releases a counted CF object at the end of a test.
#pragma once

#include "CoreFoundation/CoreFoundation.h"

struct Released {
    explicit Released(CFTypeRef object) : object(object) {}
    ~Released() { CFRelease(object); }
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;

    CFTypeRef object;
};
