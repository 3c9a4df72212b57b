/* A program that needs the C library of 2.36 or later, for arc4random. */
#include <stdio.h>
#include <stdlib.h>

int main(void) { return printf("%u\n", arc4random()) < 0; }
