/* A program that needs a library of its own, which needs another: it writes
   "sum=<what they compute>" to the file APPINTERFACE_PROBE_MARKER names. */
#include "PrivateLibraries.h"

#include <stdio.h>
#include <stdlib.h>

int main(void) {
    const char* marker = getenv("APPINTERFACE_PROBE_MARKER");
    FILE* file = marker == NULL ? NULL : fopen(marker, "w");
    if (file == NULL) {
        return 2;
    }
    fprintf(file, "sum=%d\n", FirstValue());
    return fclose(file) == 0 ? 0 : 3;
}
