/*
 * Checks StandardAlert's argument checks and how ReadAlert turns a parameter record and two
 * P-strings into the AlertContent the presenters show: button titles with their item numbers,
 * which button is default and which is cancel, and the message and detail as UTF-8. An
 * AlertRecorder takes the presenter's place, keeping each alert it is given and answering with the
 * item it was told to give.
 */
#include "Dialogs/AlertContent.h"
#include "SampleAlert.h"
#include "Testing/AlertRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

TEST(StandardAlert, RefusesBadArgumentsAndFillsInAMissingRecord) {
    AlertRecorder recorder;
    AlertStdAlertParamRec param{};
    DialogItemIndex itemHit = 0;
    // Alert types past the plain alert and negative ones are refused, as is a null itemHit, and
    // none of these calls reaches the recorder.
    EXPECT_EQ(StandardAlert(4, nullptr, nullptr, &param, &itemHit), paramErr);
    EXPECT_EQ(StandardAlert(-1, nullptr, nullptr, &param, &itemHit), paramErr);
    EXPECT_EQ(StandardAlert(kAlertNoteAlert, nullptr, nullptr, &param, nullptr), paramErr);
    EXPECT_TRUE(recorder.alerts().empty());

    // With no record, StandardAlert fills one in: one standard default button, item 1, and no
    // cancel button. The recorder's scripted item comes back through itemHit.
    recorder.answer(kAlertStdAlertOtherButton, noErr);
    EXPECT_EQ(StandardAlert(kAlertNoteAlert, nullptr, nullptr, nullptr, &itemHit), noErr);
    EXPECT_EQ(itemHit, kAlertStdAlertOtherButton);
    ASSERT_EQ(recorder.alerts().size(), 1u);
    const RecordedAlert& alert = recorder.alerts()[0];
    EXPECT_EQ(alert.defaultText, RecordedTitle::Standard());
    EXPECT_EQ(alert.cancelText, RecordedTitle::Absent());
    EXPECT_EQ(alert.otherText, RecordedTitle::Absent());
    EXPECT_EQ(alert.defaultButton, kAlertStdAlertOKButton);
    EXPECT_EQ(alert.cancelButton, 0);
}

TEST(ReadAlert, TitlesButtonsAndKeysAsThePresentersShowThem) {
    const std::string own = PString("Save"), empty = PString("");
    const struct {
        const char* what;
        AlertStdAlertParamRec param;
        std::vector<std::pair<DialogItemIndex, std::string>> buttons;
        // defaultIndex and cancelIndex are positions in buttons, not item numbers, and -1 means no
        // such button. In the second case, default item 3 is the second button listed, so its
        // index is 1.
        int defaultIndex, cancelIndex;
    } cases[] = {
        {"standard titles and help",
         {true, true, nullptr, kAlertDefaultOKText, kAlertDefaultCancelText, kAlertDefaultOtherText,
          1, 2, 0},
         {{1, "OK"}, {2, "Cancel"}, {3, "Don't Save"}, {4, "Help"}},
         0,
         1},
        {"own and empty titles, default on the third",
         {true, false, nullptr, AsPString(own), nullptr, AsPString(empty), 3, 1, 0},
         {{1, "Save"}, {3, ""}},
         1,
         0},
        {"cancel names an absent button",
         {true, false, nullptr, kAlertDefaultOKText, nullptr, nullptr, 1, 3, 0},
         {{1, "OK"}},
         0,
         -1},
        {"no push button: the standard OK, so it can be dismissed",
         {true, true, nullptr, nullptr, nullptr, nullptr, 1, 0, 0},
         {{1, "OK"}, {4, "Help"}},
         0,
         -1},
    };
    for (const auto& c : cases) {
        // The type and texts are left out here, since only the record decides the buttons.
        AlertContent alert = ReadAlert(kAlertPlainAlert, nullptr, nullptr, c.param);
        std::vector<std::pair<DialogItemIndex, std::string>> buttons;
        for (const AlertButton& button : alert.buttons) {
            buttons.emplace_back(button.item, button.title);
        }
        EXPECT_EQ(buttons, c.buttons) << c.what;
        EXPECT_EQ(alert.defaultIndex, c.defaultIndex) << c.what;
        EXPECT_EQ(alert.cancelIndex, c.cancelIndex) << c.what;
    }
}

TEST(ReadAlert, TextsBecomeUTF8WithLineFeeds) {
    const struct {
        std::string macText;
        std::string shown;
    } cases[] = {
        {"plain", "plain"},
        {"one\rtwo\r", "one\ntwo\n"},
        {"one\r\ntwo", "one\ntwo"},
        {"\x8E\xDB \xA5", "\xC3\xA9\xE2\x82\xAC \xE2\x80\xA2"},
    };
    const AlertStdAlertParamRec param{true, false, nullptr, kAlertDefaultOKText, nullptr, nullptr,
                                      1,    0,     0};
    for (const auto& c : cases) {
        // The same P-string serves as message and detail, so both conversions are checked by one
        // call.
        const std::string pString = PString(c.macText);
        AlertContent alert =
            ReadAlert(kAlertStopAlert, AsPString(pString), AsPString(pString), param);
        EXPECT_EQ(alert.message, c.shown) << c.macText;
        EXPECT_EQ(alert.detail, c.shown) << c.macText;
    }
    // Null texts read as empty strings rather than failing.
    AlertContent none = ReadAlert(kAlertStopAlert, nullptr, nullptr, param);
    EXPECT_EQ(none.message, "");
    EXPECT_EQ(none.detail, "");
}

} // namespace
