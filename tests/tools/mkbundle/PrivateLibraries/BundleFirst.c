/*
 * Adds 1 to SecondValue from the second library, giving 3.
 */
#include "PrivateLibraries.h"

int FirstValue(void) { return 1 + SecondValue(); }
