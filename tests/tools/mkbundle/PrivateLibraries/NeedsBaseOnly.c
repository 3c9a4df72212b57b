/* A program that needs nothing beyond the C library. */
int main(void) { return 0; }
