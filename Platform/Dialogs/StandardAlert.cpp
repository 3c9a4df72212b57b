/*
 * StandardAlert checks its arguments and uses the default record when none is given. Inside
 * WithoutThrowing, it runs a test presenter if one is installed; otherwise it uses the real
 * presenter, chosen once from the environment. ReplaceAlertPresenter swaps the installed presenter
 * and returns the previous one, so a caller can put it back.
 */
#include "DesktopAlert.h"
#include "TerminalAlert.h"
#include "Testing/AlertPresenter.h"

#include "Support/ServiceCall.h"

#include <cstdlib>
#include <string_view>

using namespace platform;

namespace {

/// Names the presenter to use instead of the one found automatically.
const char* const kPresenterVariable = "APPINTERFACE_ALERT";

using RealPresenter = OSErr (*)(const AlertContent&, DialogItemIndex&);

/// The presenter the layer found for this process: null when none works here.
RealPresenter choosePresenter() {
    const char* forced = std::getenv(kPresenterVariable);
    // An unset variable is treated like any unknown value, so the presenter is found
    // automatically.
    std::string_view choice = forced != nullptr ? forced : "";
    if (choice == "desktop") {
        // A forced presenter that does not work here gives null and never falls back to the other
        // one.
        return DesktopAlertAvailable() ? PresentDesktopAlert : nullptr;
    }
    if (choice == "terminal") {
        return TerminalAlertAvailable() ? PresentTerminalAlert : nullptr;
    }
    if (choice == "none") {
        return nullptr;
    }
    // Found automatically, the desktop is preferred and the terminal is tried only after it.
    if (DesktopAlertAvailable()) {
        return PresentDesktopAlert;
    }
    return TerminalAlertAvailable() ? PresentTerminalAlert : nullptr;
}

OSErr presentChosen(AlertType alertType, ConstStr255Param error, ConstStr255Param explanation,
                    const AlertStdAlertParamRec& param, DialogItemIndex& itemHit) {
    // Chosen once, when the first alert is shown, so that a program that shows
    // none never loads SDL or opens the terminal.
    static const RealPresenter chosen = choosePresenter();
    if (chosen == nullptr) {
        // No presenter works in this process, so the alert cannot be answered.
        return errAENoUserInteraction;
    }
    return chosen(ReadAlert(alertType, error, explanation, param), itemHit);
}

AlertPresenter& installedPresenter() {
    static AlertPresenter installed;
    return installed;
}

// Describes a movable alert with no help button and only the standard OK button, which is also the
// default. cancelButton 0 names no button, so Escape presses nothing.
const AlertStdAlertParamRec kDefaultParam = {
    true,
    false,
    nullptr,
    kAlertDefaultOKText,
    nullptr,
    nullptr,
    kAlertStdAlertOKButton,
    0,
    kWindowDefaultPosition,
};

} // namespace

AlertPresenter platform::ReplaceAlertPresenter(AlertPresenter presenter) {
    // The moved-from presenter is overwritten on the next line.
    AlertPresenter previous = std::move(installedPresenter());
    installedPresenter() = std::move(presenter);
    return previous;
}

OSErr StandardAlert(AlertType alertType, ConstStr255Param error, ConstStr255Param explanation,
                    const AlertStdAlertParamRec* param, DialogItemIndex* outItemHit) {
    // param may be null, but outItemHit may not.
    if (alertType < kAlertStopAlert || alertType > kAlertPlainAlert || outItemHit == nullptr) {
        return paramErr;
    }
    const AlertStdAlertParamRec& record = param != nullptr ? *param : kDefaultParam;
    return WithoutThrowing([&]() -> OSErr {
        // An installed presenter takes over entirely, so ReadAlert and the presenter choice never
        // run.
        if (installedPresenter()) {
            return installedPresenter()(alertType, error, explanation, record, *outItemHit);
        }
        return presentChosen(alertType, error, explanation, record, *outItemHit);
    });
}
