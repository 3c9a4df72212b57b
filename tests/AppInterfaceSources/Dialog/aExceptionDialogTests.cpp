/*
 * Checks that aException::showDialogBox() shows a fixed stop alert whose detail lists what the
 * exception record holds. It also checks that the call returns whichever of the three buttons is
 * pressed. A platform failure escapes as aDialogBox.show()'s OS error and leaves the shown
 * exception unchanged. Each test reads the alert back from the recorder installed by the fixture.
 */
#include "aException.h"

#include "RecordedAlertTest.h"

#include <optional>
#include <string>

namespace {

using Title = RecordedTitle;

class aExceptionShowDialogBox : public RecordedAlertTest {};

TEST_F(aExceptionShowDialogBox, DetailListsWhatTheRecordCarries) {
    const std::string cr = "\r";
    const std::string longDescription(300, 'd');
    const struct {
        const char* record;
        aException exception;
        std::optional<std::string> detail;
    } cases[] = {
        {"nothing", aException(), std::nullopt},
        {"D", aException("D"), "Description: D"},
        {"C", aException("", "C"), "Condition: C"},
        {"D C", aException("D", "C"), "Description: D" + cr + "Condition: C"},
        {"F N", aException("f.cpp", 12), "File: f.cpp" + cr + "Line: 12"},
        {"D F N", aException("D", "f.cpp", 12),
         "Description: D" + cr + "File: f.cpp" + cr + "Line: 12"},
        {"C F N", aException("", "C", "f.cpp", 12),
         "Condition: C" + cr + "File: f.cpp" + cr + "Line: 12"},
        {"D C F N", aException("D", "C", "f.cpp", 12),
         "Description: D" + cr + "Condition: C" + cr + "File: f.cpp" + cr + "Line: 12"},
        {"empty file", aException("", 5), "File: " + cr + "Line: 5"},
        {"negative line", aException("D", "f.cpp", -2147483647 - 1),
         "Description: D" + cr + "File: f.cpp" + cr + "Line: -2147483648"},
        {"long description", aException(longDescription.c_str()),
         ("Description: " + longDescription).substr(0, 255)},
    };
    // An empty description or condition is left out. A file is listed even when empty, as long as
    // the record came with a line. The entries are joined with carriage returns and the whole
    // detail is cut to 255 bytes.
    for (const auto& c : cases) {
        // The dialog is shown on a copy, which leaves the const case table untouched.
        aException exception = c.exception;
        exception.showDialogBox();
        EXPECT_EQ(recorder.alerts().back().explanation, c.detail) << c.record;
    }
}

TEST_F(aExceptionShowDialogBox, RangeErrorShowsOnlyItsThrowSite) {
    int line = 0;
    try {
        // A_THROW() sits on the next line, so this is the line the record must report.
        line = __LINE__ + 1;
        A_THROW();
    } catch (aException& e) {
        e.showDialogBox();
    }
    // Only File and Line appear; the range error adds no description or condition.
    EXPECT_EQ(onlyAlert().explanation,
              "File: " + std::string(__FILE__) + "\rLine: " + std::to_string(line));
}

TEST_F(aExceptionShowDialogBox, IsAStopAlertWithThreeOwnButtons) {
    aException("D").showDialogBox();
    const RecordedAlert& alert = onlyAlert();
    EXPECT_EQ(alert.alertType, kAlertStopAlert);
    EXPECT_EQ(alert.error, "Exception Thrown");
    // Unlike a default aDialogBox, the exception's alert is not movable.
    EXPECT_EQ(alert.movable, 0);
    EXPECT_EQ(alert.helpButton, 0);
    EXPECT_FALSE(alert.hasFilterProc);
    EXPECT_EQ(alert.defaultText, Title::Own("Continue"));
    EXPECT_EQ(alert.cancelText, Title::Own("Stop"));
    EXPECT_EQ(alert.otherText, Title::Own("Report Bug"));
    EXPECT_EQ(alert.defaultButton, kAlertStdAlertOKButton);
    EXPECT_EQ(alert.cancelButton, kAlertStdAlertCancelButton);
    EXPECT_EQ(alert.position, kWindowDefaultPosition);
}

TEST_F(aExceptionShowDialogBox, ReturnsWhicheverButtonIsPressedAndLeavesTheRecord) {
    aException exception("D", "C", "f.cpp", 3);
    for (DialogItemIndex pressed :
         {kAlertStdAlertOKButton, kAlertStdAlertCancelButton, kAlertStdAlertOtherButton}) {
        recorder.answer(pressed, noErr);
        exception.showDialogBox();
    }
    EXPECT_EQ(recorder.alerts().size(), 3u);
    // Showing the dialog leaves the exception's description and condition as they were.
    EXPECT_EQ(BytesOf(exception.getDescription()), "D");
    EXPECT_EQ(BytesOf(exception.getCondition()), "C");
}

TEST_F(aExceptionShowDialogBox, PassesThePlatformFailureOnUnchanged) {
    recorder.answer(kAlertStdAlertOKButton, errAENoUserInteraction);
    aException exception("D", "C", "f.cpp", 3);
    try {
        exception.showDialogBox();
        FAIL() << "showDialogBox() returned";
    } catch (const aException& e) {
        EXPECT_EQ(BytesOf(e.getDescription()), "aDialogBox.show(): OS error.");
        EXPECT_EQ(BytesOf(e.getCondition()), "dialogErr != noErr");
    }
    // The exception being shown keeps its own description even though a different exception
    // escaped.
    EXPECT_EQ(BytesOf(exception.getDescription()), "D");
}

} // namespace
