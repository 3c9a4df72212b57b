/*
 * Returns the 2 that FirstValue adds to, ending the chain.
 */
#include "PrivateLibraries.h"

int SecondValue(void) { return 2; }
