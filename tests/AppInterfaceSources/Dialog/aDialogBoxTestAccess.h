// Puts values in aDialogBox's fields that no setter stores, so that tests can
// reach every check of show().
#pragma once

#include "aDialogBox.h"

#include <cstdint>

// Each static setter writes a raw integer straight into one of aDialogBox's fields, casting it to
// the field's enum where there is one. A test can thus store a value outside the named members,
// such as type 7 or cancel button -1, which show() must then reject.
struct aDialogBoxTestAccess {
    static void SetType(aDialogBox& box, std::int32_t type) {
        box.type = static_cast<aDialogBox::DialogType>(type);
    }
    static void SetHelpButtonState(aDialogBox& box, std::int32_t state) {
        box.helpButtonState = state;
    }
    static void SetFirstButtonState(aDialogBox& box, std::int32_t state) {
        box.firstButtonState = state;
    }
    static void SetSecondButtonState(aDialogBox& box, std::int32_t state) {
        box.secondButtonState = state;
    }
    static void SetThirdButtonState(aDialogBox& box, std::int32_t state) {
        box.thirdButtonState = state;
    }
    static void SetDefaultButton(aDialogBox& box, std::int32_t button) {
        // 0 (none) and 4 (help) are enum members, yet show() rejects both as a default button, as
        // the validation tests expect.
        box.defaultButton = static_cast<aDialogBox::DialogButton>(button);
    }
    static void SetCancelButton(aDialogBox& box, std::int32_t button) {
        box.cancelButton = static_cast<aDialogBox::DialogButton>(button);
    }
};
