/*
 * Stands in for the screen in tests. The constructor installs a presenter that forwards each alert
 * to record, which stores a copy of its arguments and answers with the item and result most
 * recently set by answer. The destructor puts back the presenter it displaced.
 */
#include "Testing/AlertRecorder.h"

#include "Support/PStrings.h"

namespace platform {

namespace {

std::optional<std::string> bytesOf(ConstStr255Param text) {
    // A null pointer is recorded as nothing, which keeps it apart from an empty P-string.
    if (text == nullptr) {
        return std::nullopt;
    }
    return std::string(PStringView(text));
}

// The three markers share one value, so one comparison serves every position.
RecordedTitle titleOf(ConstStringPtr title) {
    if (title == nullptr) {
        return RecordedTitle::Absent();
    }
    // This compares pointers, not bytes: a title with the same text at another address is recorded
    // as the caller's own.
    if (title == kAlertDefaultOKText) {
        return RecordedTitle::Standard();
    }
    return RecordedTitle::Own(*bytesOf(title));
}

} // namespace

AlertRecorder::AlertRecorder() {
    // The recorder is not movable, so `this` stays valid for as long as it is installed.
    replaced = ReplaceAlertPresenter(
        [this](AlertType alertType, ConstStr255Param error, ConstStr255Param explanation,
               const AlertStdAlertParamRec& param, DialogItemIndex& itemHit) {
            return record(alertType, error, explanation, param, itemHit);
        });
}

// The saved presenter is handed back, so nesting recorders unwinds in reverse order.
AlertRecorder::~AlertRecorder() { ReplaceAlertPresenter(std::move(replaced)); }

void AlertRecorder::answer(DialogItemIndex itemHit, OSErr result) {
    answeredItem = itemHit;
    answeredResult = result;
}

OSErr AlertRecorder::record(AlertType alertType, ConstStr255Param error,
                            ConstStr255Param explanation, const AlertStdAlertParamRec& param,
                            DialogItemIndex& itemHit) {
    // The P-strings' bytes are copied now, so the record does not depend on the caller's strings
    // afterward; the filter proc is kept only as present or absent.
    recorded.push_back({alertType, bytesOf(error), bytesOf(explanation), param.movable,
                        param.helpButton, param.filterProc != nullptr, titleOf(param.defaultText),
                        titleOf(param.cancelText), titleOf(param.otherText), param.defaultButton,
                        param.cancelButton, param.position});
    // itemHit is set even when the answered result is an error.
    itemHit = answeredItem;
    return answeredResult;
}

} // namespace platform
