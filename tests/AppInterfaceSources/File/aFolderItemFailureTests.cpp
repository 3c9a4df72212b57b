/*
 * Pins down the exception record aFolderItem throws when one File Manager call fails, and which
 * methods answer null instead. Each case arms a fault on the nth call of one function, runs one
 * method on a shared item and compares the description and condition. It also checks that the
 * record names aFolderItem.cpp with a positive line. Once the fault is cleared the same call must
 * succeed, so the item holds no state from the failure.
 */
#include "FolderItemTest.h"
#include "aExceptionTestAccess.h"

#include <functional>

namespace {

using FileFaults::Call;

// One method run under one fault: `method` labels failures, `failing` and `nth` pick the call to
// fail, and `description` and `condition` are the exact texts expected in the record, where an
// empty condition is expected too.
struct FailureCase {
    const char* method;
    Call failing;
    unsigned long nth; // which call of it fails
    std::function<void(const aFolderItem&)> run;
    const char* description;
    const char* condition;
};

} // namespace

using FolderItemFailures = FolderItemTest;

// Seventeen children make counting need a second bulk batch, so nth 2 can fail it. A failed folder
// test yields the iterator message with an empty condition. The third catalog-info call of a name
// lookup lands in getName, as its expected record shows.
TEST_F(FolderItemFailures, EachFileManagerFailureThrowsItsRecord) {
    folder.makeChildren("", 17);
    const FailureCase cases[] = {
        {"getChildCount, folder test", Call::FSGetCatalogInfo, 1,
         [](const aFolderItem& f) { f.getChildCount(); },
         "aFolderItem.getChildCount(): Creating a file iterator failed.", ""},
        {"getChildCount, iterator", Call::FSOpenIterator, 1,
         [](const aFolderItem& f) { f.getChildCount(); },
         "aFolderItem.getChildCount(): Creating a file iterator failed.", "fileErr != noErr"},
        {"getChildCount, first batch", Call::FSGetCatalogInfoBulk, 1,
         [](const aFolderItem& f) { f.getChildCount(); },
         "aFolderItem.getChildCount(): File error.", ""},
        {"getChildCount, second batch", Call::FSGetCatalogInfoBulk, 2,
         [](const aFolderItem& f) { f.getChildCount(); },
         "aFolderItem.getChildCount(): File error.", ""},
        {"getChild(aString), count", Call::FSGetCatalogInfoBulk, 1,
         [](const aFolderItem& f) { delete f.getChild(aString("child16")); },
         "aFolderItem.getChildCount(): File error.", ""},
        {"getChild(aString), name", Call::FSGetCatalogInfo, 3,
         [](const aFolderItem& f) { delete f.getChild(aString("child16")); },
         "aFolderItem.getName(): Getting base FSSpec failed.", "fileErr != noErr"},
        {"getName", Call::FSGetCatalogInfo, 1, [](const aFolderItem& f) { f.getName(); },
         "aFolderItem.getName(): Getting base FSSpec failed.", "fileErr != noErr"},
        {"getParent, base", Call::FSGetCatalogInfo, 1,
         [](const aFolderItem& f) { delete f.getParent(); },
         "aFolderItem.getParent(): Getting base FSSpec failed.", "fileErr != noErr"},
        {"getParent, parent spec", Call::FSMakeFSSpec, 1,
         [](const aFolderItem& f) { delete f.getParent(); },
         "aFolderItem.getParent(): Getting parent FSSpec failed.", "fileErr != noErr"},
        {"getParent, parent ref", Call::FSpMakeFSRef, 1,
         [](const aFolderItem& f) { delete f.getParent(); },
         "aFolderItem.getParent(): Getting parent FSRef failed.", "fileErr != noErr"},
        {"getAsFSSpec", Call::FSGetCatalogInfo, 1, [](const aFolderItem& f) { f.getAsFSSpec(); },
         "aFolderItem.getAsFSSpec(): Getting base FSSpec failed.", "fileErr != noErr"},
    };
    const auto item = itemOf();
    for (const auto& c : cases) {
        // Only the one call given by `failing` and `nth` is made to fail; every other call runs as
        // normal.
        FileFaults::FailCall(c.failing, c.nth, ioErr);
        try {
            c.run(*item);
            ADD_FAILURE() << c.method << ": nothing thrown";
        } catch (const aException& e) {
            EXPECT_EQ(BytesOf(e.getDescription()), c.description) << c.method;
            EXPECT_EQ(BytesOf(e.getCondition()), c.condition) << c.method;
            EXPECT_TRUE(aExceptionTestAccess::HasFileAndLine(e)) << c.method;
            EXPECT_TRUE(BytesOf(aExceptionTestAccess::File(e)).ends_with("aFolderItem.cpp"))
                << c.method;
            EXPECT_GT(aExceptionTestAccess::Line(e), 0) << c.method;
        }
        // The fault must be cleared before the rerun, or a call it has not yet reached would
        // strike there.
        FileFaults::Clear();
        // The fault was the only reason: the same call now succeeds.
        EXPECT_NO_THROW(c.run(*item)) << c.method;
    }
}

// A constructor that throws must not leave objectCount raised. assign() on a living item must
// throw the same record and keep the item's old reference.
TEST_F(FolderItemFailures, BootVolumeNotFoundLeavesNoObject) {
    FileFaults::FailCall(Call::FSGetVolumeInfo, 1, nsvErr);
    const long long before = aFolderItem::objectCount;
    try {
        aFolderItem root;
        ADD_FAILURE() << "aFolderItem() did not throw";
    } catch (const aException& e) {
        EXPECT_EQ(BytesOf(e.getDescription()),
                  "aFolderItem.assign(): Finding the boot volume failed.");
        EXPECT_EQ(BytesOf(e.getCondition()), "fileErr != noErr");
        EXPECT_TRUE(aExceptionTestAccess::HasFileAndLine(e));
    }
    EXPECT_EQ(aFolderItem::objectCount, before);
    // assign() on a living item throws the same and leaves it as it was.
    aFolderItem item(folder.refOf());
    FileFaults::FailCall(Call::FSGetVolumeInfo, 1, nsvErr);
    EXPECT_THROW(item.assign(), aException);
    EXPECT_EQ(PathOfRef(item.getAsFSRef()), folder.path());
}

// Lookup by position reports a failed folder test, iterator or batch as null, where getChildCount
// throws for the same faults.
TEST_F(FolderItemFailures, ChildByPositionAnswersNullOnFailures) {
    folder.makeChildren("", 3);
    const auto item = itemOf();
    const struct {
        const char* what;
        Call failing;
    } cases[] = {
        {"folder test", Call::FSGetCatalogInfo},
        {"iterator", Call::FSOpenIterator},
        {"batch", Call::FSGetCatalogInfoBulk},
    };
    for (const auto& c : cases) {
        FileFaults::FailCall(c.failing, 1, ioErr);
        EXPECT_EQ(item->getChild(1), nullptr) << c.what;
        FileFaults::Clear();
    }
}

// The count opens the first iterator and getChild(1) the second. A null from that position ends
// the name lookup with null rather than an exception.
TEST_F(FolderItemFailures, ChildByNameAnswersNullWhenAPositionYieldsNull) {
    folder.makeChildren("", 3);
    // The second iterator is the one getChild(1) opens.
    FileFaults::FailCall(Call::FSOpenIterator, 2, ioErr);
    EXPECT_EQ(itemOf()->getChild(aString("child02")), nullptr);
}
