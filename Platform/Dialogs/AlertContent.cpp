/*
 * Turns StandardAlert's arguments into an AlertContent. Texts go from Mac Roman to UTF-8 with '\n'
 * line ends. One button is added for each title pointer the record gives, in the table's OK,
 * cancel, other order, and help comes last. The record's default and cancel item numbers are then
 * mapped to positions in that list.
 */
#include "AlertContent.h"

#include "Support/MacRoman.h"
#include "Support/PStrings.h"

#include <string_view>

namespace platform {

namespace {

/// The three push-button positions, with the title each takes for its marker.
struct ButtonPosition {
    DialogItemIndex item;
    // Selects which of the record's text fields holds this button's title.
    ConstStringPtr AlertStdAlertParamRec::*title;
    // Compared by pointer identity, so a caller's own string spelling "OK" still goes through
    // displayText.
    ConstStringPtr standardTitleMarker;
    const char* standardTitle;
};

const ButtonPosition kButtonPositions[] = {
    {kAlertStdAlertOKButton, &AlertStdAlertParamRec::defaultText, kAlertDefaultOKText, "OK"},
    {kAlertStdAlertCancelButton, &AlertStdAlertParamRec::cancelText, kAlertDefaultCancelText,
     "Cancel"},
    {kAlertStdAlertOtherButton, &AlertStdAlertParamRec::otherText, kAlertDefaultOtherText,
     "Don't Save"},
};

const char* const kHelpTitle = "Help";

/// Mac text ends its lines with a carriage return; a stray CR LF pair counts as
/// one line end.
std::string displayText(ConstStr255Param text) {
    // A null text gives an empty string, which AlertContent treats as no text at all.
    if (text == nullptr) {
        return {};
    }
    std::string utf8 = MacRoman::ToUTF8(PStringView(text));
    std::string lines;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '\r') {
            lines += utf8[i];
        } else if (i + 1 == utf8.size() || utf8[i + 1] != '\n') {
            lines += '\n';
        }
    }
    return lines;
}

void addButton(AlertContent& alert, const ButtonPosition& position, ConstStringPtr title) {
    // A null title means the record has no such button.
    if (title == nullptr) {
        return;
    }
    alert.buttons.push_back({position.item, title == position.standardTitleMarker
                                                ? position.standardTitle
                                                : displayText(title)});
}

int positionOf(const AlertContent& alert, SInt16 item) {
    for (std::size_t i = 0; i < alert.buttons.size(); ++i) {
        if (alert.buttons[i].item == item) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

AlertContent ReadAlert(AlertType alertType, ConstStr255Param error, ConstStr255Param explanation,
                       const AlertStdAlertParamRec& param) {
    AlertContent alert{alertType, displayText(error), displayText(explanation), {}, -1, -1};
    for (const ButtonPosition& position : kButtonPositions) {
        addButton(alert, position, param.*position.title);
    }
    if (alert.buttons.empty()) {
        // Every title was null, so the standard OK button is added, and the alert can still be
        // dismissed.
        addButton(alert, kButtonPositions[0], kAlertDefaultOKText);
    }
    if (param.helpButton) {
        alert.buttons.push_back({kAlertStdAlertHelpButton, kHelpTitle});
    }
    // An item number becomes an index into buttons. With OK and cancel present and defaultButton
    // naming the cancel item, defaultIndex is 1.
    alert.defaultIndex = positionOf(alert, param.defaultButton);
    alert.cancelIndex = positionOf(alert, param.cancelButton);
    return alert;
}

} // namespace platform
