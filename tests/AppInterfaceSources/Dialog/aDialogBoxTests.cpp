/*
 * Tests aDialogBox::show() by reading back the alert it hands to the recorder that the fixture
 * installs. Each test builds a box, configures it through the public setters or
 * aDialogBoxTestAccess, calls show(), and compares the recorded alert's fields with the expected
 * ones. recorder.answer() sets the item and error the next alert gives back, which reaches
 * show()'s OS-error path. FailingAllocation makes allocations fail from a chosen count onward.
 * This probes the copy constructor's object count and show()'s release of its P-strings. The
 * validation tests fix the order in which show() checks its fields.
 */
#include "aDialogBox.h"

#include "FailingAllocator.h"
#include "RecordedAlertTest.h"
#include "aDialogBoxTestAccess.h"
#include "aExceptionTestAccess.h"

#include <functional>
#include <new>
#include <optional>
#include <string>

namespace {

using Title = RecordedTitle;
using Text = std::optional<std::string>;

class aDialogBoxShow : public RecordedAlertTest {};

TEST_F(aDialogBoxShow, DefaultBoxIsAPlainMovableAlertWithOneStandardOKButton) {
    aDialogBox box;
    // show() returns 1 here; a later test shows that it returns 1 whichever item is pressed.
    EXPECT_EQ(box.show(), 1);
    const RecordedAlert& alert = onlyAlert();
    EXPECT_EQ(alert.alertType, kAlertPlainAlert);
    EXPECT_EQ(alert.error, std::nullopt);
    EXPECT_EQ(alert.explanation, std::nullopt);
    EXPECT_EQ(alert.movable, 1);
    EXPECT_EQ(alert.helpButton, 0);
    EXPECT_FALSE(alert.hasFilterProc);
    // Standard means the platform's own button text and Absent means no button, the kinds that
    // PrintTo names.
    EXPECT_EQ(alert.defaultText, Title::Standard());
    EXPECT_EQ(alert.cancelText, Title::Absent());
    EXPECT_EQ(alert.otherText, Title::Absent());
    EXPECT_EQ(alert.defaultButton, kAlertStdAlertOKButton);
    // A cancel button of 0 means the alert has no cancel button.
    EXPECT_EQ(alert.cancelButton, 0);
    EXPECT_EQ(alert.position, kWindowDefaultPosition);
}

TEST_F(aDialogBoxShow, ConstructorsFillTypeMessageAndDetail) {
    struct Case {
        const char* form;
        // The box is built in the case's initializer and held by value. show() is then called
        // through a const reference, so it has to be callable on a const box.
        aDialogBox box;
        AlertType alertType;
        Text error, explanation;
    } cases[] = {
        {"(m)", aDialogBox("m"), kAlertPlainAlert, "m", std::nullopt},
        {"(m, d)", aDialogBox("m", "d"), kAlertPlainAlert, "m", "d"},
        {"(caution, m)", aDialogBox(aDialogBox::typeCaution, "m"), kAlertCautionAlert, "m",
         std::nullopt},
        {"(note, m, d)", aDialogBox(aDialogBox::typeNote, "m", "d"), kAlertNoteAlert, "m", "d"},
        {"(stop, empty, d)", aDialogBox(aDialogBox::typeStop, "", "d"), kAlertStopAlert,
         std::nullopt, "d"},
    };
    for (const Case& c : cases) {
        c.box.show();
        // back() rather than onlyAlert(), because every pass of the loop adds one more alert.
        const RecordedAlert& alert = recorder.alerts().back();
        EXPECT_EQ(alert.alertType, c.alertType) << c.form;
        EXPECT_EQ(alert.error, c.error) << c.form;
        EXPECT_EQ(alert.explanation, c.explanation) << c.form;
    }
}

TEST_F(aDialogBoxShow, SetTypeMapsKnownTypesAndMakesOthersPlain) {
    const struct {
        int type;
        AlertType expected;
    } cases[] = {
        {0, kAlertPlainAlert},  {1, kAlertPlainAlert},   {2, kAlertStopAlert},
        {3, kAlertNoteAlert},   {4, kAlertCautionAlert}, {5, kAlertPlainAlert},
        {-1, kAlertPlainAlert},
    };
    for (const auto& c : cases) {
        // Starting from typeStop matters for the cases that map to plain. A plain result then
        // proves that setType() replaced the type rather than ignoring the value.
        aDialogBox box(aDialogBox::typeStop, "m");
        box.setType(static_cast<aDialogBox::DialogType>(c.type));
        box.show();
        EXPECT_EQ(recorder.alerts().back().alertType, c.expected) << "setType(" << c.type << ")";
    }
}

TEST_F(aDialogBoxShow, DefaultAndCancelSettersKeepOnlyTheButtonsTheyAllow) {
    // As a default, only first, second and third keep their numbers and anything else becomes 1.
    // As a cancel, the same three survive and anything else becomes 0. For example, 9 yields
    // default 1 and cancel 0, while buttonFirst yields 1 for both.
    const struct {
        int button;
        SInt16 asDefault, asCancel;
    } cases[] = {
        {aDialogBox::buttonNone, 1, 0},
        {aDialogBox::buttonFirst, 1, 1},
        {aDialogBox::buttonSecond, 2, 2},
        {aDialogBox::buttonThird, 3, 3},
        {aDialogBox::buttonHelp, 1, 0},
        {9, 1, 0},
        {-2, 1, 0},
    };
    for (const auto& c : cases) {
        // No second or third button: the platform gets the numbers all the same.
        aDialogBox box;
        box.setDefaultButton(static_cast<aDialogBox::DialogButton>(c.button));
        // Both setters get the same value, so a box can end with default and cancel on the same
        // button.
        box.setCancelButton(static_cast<aDialogBox::DialogButton>(c.button));
        box.show();
        EXPECT_EQ(recorder.alerts().back().defaultButton, c.asDefault) << "button " << c.button;
        EXPECT_EQ(recorder.alerts().back().cancelButton, c.asCancel) << "button " << c.button;
    }
}

TEST_F(aDialogBoxShow, ButtonCallsSetTitlesHelpAndMovable) {
    const struct {
        const char* calls;
        std::function<void(aDialogBox&)> configure;
        Title defaultText, cancelText, otherText;
        Boolean helpButton, movable;
    } cases[] = {
        {"own second, then standard second",
         [](aDialogBox& b) {
             b.addSecondButton("Later");
             // The later call replaces the earlier title, so the own "Later" becomes a standard
             // title.
             b.addSecondButton();
         },
         Title::Standard(), Title::Standard(), Title::Absent(), 0, 1},
        {"empty own first", [](aDialogBox& b) { b.addFirstButton(""); }, Title::Own(""),
         Title::Absent(), Title::Absent(), 0, 1},
        {"three own titles",
         [](aDialogBox& b) {
             b.addFirstButton("Save");
             b.addSecondButton("Cancel it");
             b.addThirdButton("Don't");
         },
         Title::Own("Save"), Title::Own("Cancel it"), Title::Own("Don't"), 0, 1},
        {"standard third, first removed",
         [](aDialogBox& b) {
             b.addThirdButton();
             // Removing the first button leaves defaultText absent, though every box starts with a
             // standard first button.
             b.removeFirstButton();
         },
         Title::Absent(), Title::Absent(), Title::Standard(), 0, 1},
        {"own titles removed, then re-added as standard",
         [](aDialogBox& b) {
             b.addSecondButton("x");
             b.addThirdButton("y");
             b.removeSecondButton();
             b.removeThirdButton();
             // Re-adding after a removal gives a standard title, not the removed own "y".
             b.addThirdButton();
         },
         Title::Standard(), Title::Absent(), Title::Standard(), 0, 1},
        {"help added", [](aDialogBox& b) { b.addHelpButton(); }, Title::Standard(), Title::Absent(),
         Title::Absent(), 1, 1},
        {"help added then removed, not movable",
         [](aDialogBox& b) {
             b.addHelpButton();
             b.removeHelpButton();
             // setMovable(false) reaches the platform as movable 0.
             b.setMovable(false);
         },
         Title::Standard(), Title::Absent(), Title::Absent(), 0, 0},
    };
    for (const auto& c : cases) {
        aDialogBox box;
        c.configure(box);
        box.show();
        const RecordedAlert& alert = recorder.alerts().back();
        EXPECT_EQ(alert.defaultText, c.defaultText) << c.calls;
        EXPECT_EQ(alert.cancelText, c.cancelText) << c.calls;
        EXPECT_EQ(alert.otherText, c.otherText) << c.calls;
        EXPECT_EQ(alert.helpButton, c.helpButton) << c.calls;
        EXPECT_EQ(alert.movable, c.movable) << c.calls;
    }
}

TEST_F(aDialogBoxShow, EmptyTextsAreNullAndOtherTextsAreCutTo255Bytes) {
    // 300 bytes is more than a P-string's single length byte can count, so show() must cut the
    // text to its first 255 bytes.
    const std::string longText(300, 'x');
    const struct {
        const char* what;
        // aString carries an explicit length, so the one-byte "\0" case counts as text. It must
        // reach the platform as a one-byte string, not be turned into null the way empty text is.
        aString message, detail;
        Text error, explanation;
    } cases[] = {
        {"both empty", "", "", std::nullopt, std::nullopt},
        {"empty message", "", "d", std::nullopt, "d"},
        {"empty detail", "m", "", "m", std::nullopt},
        {"a zero byte is text", aString("\0", 1), aString("\0", 1), std::string(1, '\0'),
         std::string(1, '\0')},
        {"255 bytes", std::string(255, 'm').c_str(), "d", std::string(255, 'm'), "d"},
        {"300 bytes", longText.c_str(), longText.c_str(), longText.substr(0, 255),
         longText.substr(0, 255)},
    };
    for (const auto& c : cases) {
        aDialogBox box;
        box.setMessage(c.message);
        box.setDetail(c.detail);
        box.show();
        EXPECT_EQ(recorder.alerts().back().error, c.error) << c.what;
        EXPECT_EQ(recorder.alerts().back().explanation, c.explanation) << c.what;
    }
    aDialogBox box;
    // Button titles are cut to 255 bytes just like the message and the detail.
    box.addThirdButton(longText.c_str());
    box.show();
    EXPECT_EQ(recorder.alerts().back().otherText, Title::Own(longText.substr(0, 255)));
}

TEST_F(aDialogBoxShow, ReturnsOneWhicheverButtonIsPressedAndShowsTheSameAlertAgain) {
    aDialogBox box(aDialogBox::typeNote, "m", "d");
    box.addSecondButton("Stop");
    // Items 1 to 4 are pressed in turn. show() still returns 1 for every one of them, the box's
    // two buttons included.
    for (DialogItemIndex pressed : {1, 2, 3, 4}) {
        recorder.answer(pressed, noErr);
        EXPECT_EQ(box.show(), 1) << "item " << pressed;
    }
    ASSERT_EQ(recorder.alerts().size(), 4u);
    // The fourth alert matches the first, so showing a box leaves its texts and titles unchanged.
    EXPECT_EQ(recorder.alerts()[3].error, recorder.alerts()[0].error);
    EXPECT_EQ(recorder.alerts()[3].cancelText, Title::Own("Stop"));
}

// A box with every text it can turn into a P-string, so that a failure that
// forgets to release one shows in the sanitizer build's leak check.
aDialogBox BoxWithFivePStrings() {
    aDialogBox box(aDialogBox::typeCaution, "message", "detail");
    box.addFirstButton("one");
    box.addSecondButton("two");
    box.addThirdButton("three");
    return box;
}

TEST_F(aDialogBoxShow, CopyIsAnIndependentObjectThatShowsTheSameAlert) {
    aDialogBox box(aDialogBox::typeCaution, aString("Disk full"), aString("Free some space."));
    box.addSecondButton(aString("Stop"));
    box.setCancelButton(aDialogBox::buttonSecond);
    box.addHelpButton();
    // objectCount is a static count of live boxes. Taking a snapshot lets the test see the copy
    // add exactly one.
    const long long boxes = aDialogBox::objectCount;

    aDialogBox copy(box);
    EXPECT_EQ(aDialogBox::objectCount, boxes + 1);
    // The copy gets its own id instead of the source's.
    EXPECT_NE(copy.id, box.id);
    box.show();
    copy.show();
    ASSERT_EQ(recorder.alerts().size(), 2u);
    EXPECT_EQ(recorder.alerts()[1], recorder.alerts()[0]);

    // Changing the copy afterwards must not reach the original, whose next alert still equals the
    // first one.
    copy.setMessage(aString("Changed"));
    copy.removeSecondButton();
    box.show();
    EXPECT_EQ(recorder.alerts()[2], recorder.alerts()[0]);
}

TEST_F(aDialogBoxShow, CopyThatRunsOutOfMemoryIsNeverCounted) {
    const aDialogBox box(aString("Message"), aString("Detail"));
    const long long boxes = aDialogBox::objectCount;
    // n rises until the copy needs fewer allocations than FailingAllocation lets succeed, and then
    // the copy is made. Each failed attempt must leave the count where it was, so a copy is
    // counted only once all its allocations have succeeded. After 19 failures the loop gives up,
    // and the final check still applies.
    for (unsigned long n = 1; n < 20; ++n) {
        FailingAllocation failing(n);
        try {
            const aDialogBox copy(box);
            EXPECT_EQ(aDialogBox::objectCount, boxes + 1);
            break;
        } catch (const std::bad_alloc&) {
            EXPECT_EQ(aDialogBox::objectCount, boxes) << n;
        }
    }
    // The successful copy has gone out of scope by now, so the count is back at its starting
    // value.
    EXPECT_EQ(aDialogBox::objectCount, boxes);
}

TEST_F(aDialogBoxShow, PlatformFailureThrowsOSErrorAndReleasesThePStrings) {
    // The next alert reports the OK item together with errAENoUserInteraction, which show() must
    // treat as a failure.
    recorder.answer(kAlertStdAlertOKButton, errAENoUserInteraction);
    aDialogBox box = BoxWithFivePStrings();
    try {
        box.show();
        FAIL() << "show() returned";
    } catch (const aException& e) {
        EXPECT_EQ(BytesOf(e.getDescription()), "aDialogBox.show(): OS error.");
        EXPECT_EQ(BytesOf(e.getCondition()), "dialogErr != noErr");
        // The OS error carries the file and line where show() threw.
        EXPECT_TRUE(aExceptionTestAccess::HasFileAndLine(e));
    }
    // The alert was still recorded, so the error is detected after the platform call.
    EXPECT_EQ(recorder.alerts().size(), 1u);
}

TEST_F(aDialogBoxShow, ReleasesThePStringsWhenAnAllocationFails) {
    aDialogBox box = BoxWithFivePStrings();
    // Every allocation of show() fails in turn, each P-string's among them, until
    // show() needs fewer than it is allowed; the ones made before must go. One
    // that fails inside StandardAlert comes back as its memFullErr, which show()
    // reports as an OS error.
    unsigned long failed = 0;
    // n counts how many of show()'s allocations may succeed before the next one fails. The bound
    // of 100 keeps the loop finite if show() never succeeds.
    for (unsigned long n = 1; n < 100; ++n) {
        FailingAllocation failing(n);
        try {
            box.show();
            break;
        } catch (const std::bad_alloc&) {
            ++failed;
        } catch (const aException&) {
            ++failed;
        }
    }
    // There are at least five failures, at least one for each P-string the box makes.
    EXPECT_GE(failed, 5u);
    // Only the attempt that got through recorded an alert.
    EXPECT_EQ(recorder.alerts().size(), 1u);
}

class aDialogBoxValidation : public RecordedAlertTest {};

TEST_F(aDialogBoxValidation, ReportsTheFirstInvalidFieldWithoutShowing) {
    using Access = aDialogBoxTestAccess;
    // The cases fix the order of show()'s checks. Type comes first, then help state, then the
    // first, second and third button states, then the default button and last the cancel button.
    // Cases that spoil several fields show that the earliest check wins.
    const struct {
        const char* fields;
        std::function<void(aDialogBox&)> spoil;
        const char* description;
    } cases[] = {
        {"type 7", [](aDialogBox& b) { Access::SetType(b, 7); },
         "aDialogBox.show(): Invalid dialog type."},
        {"type 0, all else invalid too",
         [](aDialogBox& b) {
             // Type 0 is rejected here even though setType(0) shows a plain alert. So setType()
             // does not store 0 as given.
             Access::SetType(b, 0);
             Access::SetHelpButtonState(b, 2);
             Access::SetFirstButtonState(b, 3);
             Access::SetCancelButton(b, 4);
         },
         "aDialogBox.show(): Invalid dialog type."},
        {"help 2", [](aDialogBox& b) { Access::SetHelpButtonState(b, 2); },
         "aDialogBox.show(): Invalid help button state."},
        {"help -1, first 3",
         [](aDialogBox& b) {
             Access::SetHelpButtonState(b, -1);
             Access::SetFirstButtonState(b, 3);
         },
         "aDialogBox.show(): Invalid help button state."},
        {"first 3, second 3",
         [](aDialogBox& b) {
             Access::SetFirstButtonState(b, 3);
             Access::SetSecondButtonState(b, 3);
         },
         "aDialogBox.show(): Invalid first button state."},
        {"second -1, third 9",
         [](aDialogBox& b) {
             Access::SetSecondButtonState(b, -1);
             Access::SetThirdButtonState(b, 9);
         },
         "aDialogBox.show(): Invalid second button state."},
        {"third 3, default 0",
         [](aDialogBox& b) {
             Access::SetThirdButtonState(b, 3);
             // A default of 0 is invalid as well, but the third button's state is checked first.
             Access::SetDefaultButton(b, 0);
         },
         "aDialogBox.show(): Invalid third button state."},
        {"default none", [](aDialogBox& b) { Access::SetDefaultButton(b, 0); },
         "aDialogBox.show(): Invalid default button."},
        {"default help, cancel help",
         [](aDialogBox& b) {
             Access::SetDefaultButton(b, 4);
             Access::SetCancelButton(b, 4);
         },
         "aDialogBox.show(): Invalid default button."},
        {"cancel help", [](aDialogBox& b) { Access::SetCancelButton(b, 4); },
         "aDialogBox.show(): Invalid cancel button."},
        {"cancel -1", [](aDialogBox& b) { Access::SetCancelButton(b, -1); },
         "aDialogBox.show(): Invalid cancel button."},
    };
    for (const auto& c : cases) {
        // Every P-string is made before the last checks, so a throw that
        // forgets one shows in the sanitizer build's leak check.
        aDialogBox box = BoxWithFivePStrings();
        c.spoil(box);
        try {
            box.show();
            ADD_FAILURE() << c.fields << ": show() returned";
        } catch (const aException& e) {
            EXPECT_EQ(BytesOf(e.getDescription()), c.description) << c.fields;
            // Validation failures carry an empty condition, unlike the OS error's "dialogErr !=
            // noErr".
            EXPECT_EQ(BytesOf(e.getCondition()), "") << c.fields;
            EXPECT_TRUE(BytesOf(aExceptionTestAccess::File(e)).ends_with("aDialogBox.cpp"))
                << c.fields;
        }
    }
    // No invalid box ever reached the platform.
    EXPECT_TRUE(recorder.alerts().empty());
}

} // namespace
