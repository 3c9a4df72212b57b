/* Two shared libraries of the test's own: the first calls the second. */
#pragma once

int FirstValue(void);  /* 1 + SecondValue() */
int SecondValue(void); /* 2 */
