/* A program that needs an xcb-util library (icccm), which many machines lack. */
#include <xcb/xcb_icccm.h>

int main(void) {
    xcb_icccm_wm_hints_t hints = {0};
    xcb_icccm_wm_hints_set_input(&hints, 1);
    return hints.input == 1 ? 0 : 1;
}
