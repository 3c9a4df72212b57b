/*
 * Checks the basic behaviour of aFolderItem on real files: the default item is the root, an FSRef
 * is stored unchecked, folders are told apart from other items, and stale references fail. It also
 * checks moving up through parents, object counting, and names converted and shortened to fit an
 * FSSpec. FSRefs are compared byte for byte and FSSpec names are read as length-prefixed bytes.
 * expectFoundByName checks that a reported name leads back to its item, both through the File
 * Manager and through getChild.
 */
#include "FolderItemTest.h"

#include <cstring>
#include <filesystem>

namespace {

// Raw byte equality; in these tests the same item always yields the same FSRef bytes.
bool sameRef(const FSRef& a, const FSRef& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// FSSpec names are length-prefixed: byte 0 holds the length, and the bytes after it are the name.
std::string specName(const FSSpec& spec) {
    return std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
}

} // namespace

using FolderItem = FolderItemTest;

// Both the default constructor and assign() with no argument land on the root, whose name is "/".
TEST_F(FolderItem, DefaultItemIsTheRootFolder) {
    aFolderItem root;
    EXPECT_EQ(PathOfRef(root.getAsFSRef()), "/");
    EXPECT_TRUE(root.getDirectory());
    EXPECT_EQ(BytesOf(root.getName()), "/");
    aFolderItem other(folder.refOf());
    other.assign();
    EXPECT_TRUE(sameRef(other.getAsFSRef(), root.getAsFSRef()));
}

// A value-initialized FSRef is stored as given. getDirectory answers false for it instead of
// throwing, and assign(ref) replaces it just as unchecked.
TEST_F(FolderItem, AssignCopiesTheReferenceWithoutCheckingIt) {
    FSRef nothing{};
    aFolderItem item(nothing);
    EXPECT_TRUE(sameRef(item.getAsFSRef(), nothing));
    EXPECT_FALSE(item.getDirectory());
    const FSRef real = folder.refOf();
    item.assign(real);
    EXPECT_TRUE(sameRef(item.getAsFSRef(), real));
}

// A link to a folder is not a folder: getDirectory does not follow links.
TEST_F(FolderItem, TellsFoldersFromOtherItems) {
    folder.makeFolder("sub");
    folder.makeFile("file");
    folder.makeLink("link", "sub");
    const struct {
        const char* name;
        bool isFolder;
    } cases[] = {{"sub", true}, {"file", false}, {"link", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(itemOf(c.name)->getDirectory(), c.isFolder) << c.name;
    }
}

// Counting a file's children throws with an empty condition. Lookup by position answers null, and
// lookup by name throws the count's record because it counts first.
TEST_F(FolderItem, FileGivenWhereAFolderIsExpected) {
    folder.makeFile("file");
    const auto file = itemOf("file");
    try {
        file->getChildCount();
        ADD_FAILURE() << "getChildCount() did not throw";
    } catch (const aException& e) {
        EXPECT_EQ(BytesOf(e.getDescription()),
                  "aFolderItem.getChildCount(): Creating a file iterator failed.");
        EXPECT_EQ(BytesOf(e.getCondition()), "");
    }
    EXPECT_EQ(file->getChild(1), nullptr);
    try {
        delete file->getChild(aString("x"));
        ADD_FAILURE() << "getChild(aString) did not throw";
    } catch (const aException& e) {
        EXPECT_EQ(BytesOf(e.getDescription()),
                  "aFolderItem.getChildCount(): Creating a file iterator failed.");
    }
}

// Three names: a short one, one longer than an FSSpec name can hold, and one with no converted
// form. Each parent is found again, and two steps up lands back at the temporary folder.
TEST_F(FolderItem, ParentOfAChildIsTheFolderAgain) {
    // The parent is found again through its FSSpec name, shortened or not.
    for (const std::string& name :
         {std::string("sub"), std::string(70, 'f'), std::string("\xE6\x97\xA5")}) {
        folder.makeFolder(name);
        folder.makeFile(name + "/file");
        const auto sub = itemOf(name);
        const std::unique_ptr<aFolderItem> child(sub->getChild(1));
        ASSERT_NE(child, nullptr) << name;
        const std::unique_ptr<aFolderItem> parent(child->getParent());
        EXPECT_TRUE(sameRef(parent->getAsFSRef(), sub->getAsFSRef())) << name;
        const std::unique_ptr<aFolderItem> grandparent(parent->getParent());
        EXPECT_EQ(PathOfRef(grandparent->getAsFSRef()), folder.path()) << name;
    }
}

// The first child of the root has the root as its parent. The root itself has none, and fails at
// the FSSpec step.
TEST_F(FolderItem, ParentOfTheRootFails) {
    aFolderItem root;
    const std::unique_ptr<aFolderItem> top(root.getChild(1));
    ASSERT_NE(top, nullptr);
    const std::unique_ptr<aFolderItem> parent(top->getParent());
    EXPECT_TRUE(sameRef(parent->getAsFSRef(), root.getAsFSRef()));
    try {
        delete root.getParent();
        ADD_FAILURE() << "getParent() of the root did not throw";
    } catch (const aException& e) {
        EXPECT_EQ(BytesOf(e.getDescription()),
                  "aFolderItem.getParent(): Getting parent FSSpec failed.");
        EXPECT_EQ(BytesOf(e.getCondition()), "fileErr != noErr");
    }
}

// Both items keep their old references after the folder is replaced and the file removed. They
// then answer false, throw, or give null, while a reference made afresh finds the new folder.
TEST_F(FolderItem, ReplacedOrRemovedItemIsNoLongerFound) {
    folder.makeFolder("replaced");
    folder.makeFile("removed");
    const auto replaced = itemOf("replaced");
    const auto removed = itemOf("removed");
    std::filesystem::remove(folder.pathOf("replaced"));
    folder.makeFolder("replaced");
    std::filesystem::remove(folder.pathOf("removed"));
    for (const aFolderItem* item : {replaced.get(), removed.get()}) {
        EXPECT_FALSE(item->getDirectory());
        EXPECT_THROW(item->getName(), aException);
        EXPECT_THROW(item->getAsFSSpec(), aException);
        EXPECT_THROW(delete item->getParent(), aException);
        EXPECT_EQ(item->getChild(1), nullptr);
    }
    EXPECT_THROW(replaced->getChildCount(), aException);
    // A new reference finds the new folder.
    EXPECT_TRUE(itemOf("replaced")->getDirectory());
}

// A copy counts as a second object, and assign() on it leaves the original pointing at the
// temporary folder.
TEST_F(FolderItem, CopiesAreCountedAndIndependent) {
    const long long before = aFolderItem::objectCount;
    aFolderItem original(folder.refOf());
    aFolderItem copy(original);
    EXPECT_EQ(aFolderItem::objectCount, before + 2);
    copy.assign();
    EXPECT_EQ(PathOfRef(original.getAsFSRef()), folder.path());
}

using FolderItemNames = FolderItemTest;

// Each on-disk name must come back as the given converted bytes from both getName and the FSSpec
// name; plain ASCII and case pass through unchanged.
TEST_F(FolderItemNames, NamesInMacRoman) {
    const struct {
        const char* onDisk;
        const char* name;
    } cases[] = {
        {"plain.txt", "plain.txt"},
        {"caf\xC3\xA9", "caf\x8E"}, // composed é
        {"\xC3\xBC"
         "ber",
         "\x9F"
         "ber"},
        {"\xE2\x82\xAC 5", "\xDB 5"}, // euro sign
        {"with space & #hash", "with space & #hash"},
        {"Case", "Case"},
        {"CASE", "CASE"},
    };
    for (const auto& c : cases) {
        folder.makeFile(c.onDisk);
        EXPECT_EQ(BytesOf(itemOf(c.onDisk)->getName()), c.name) << c.onDisk;
        EXPECT_EQ(specName(itemOf(c.onDisk)->getAsFSSpec()), c.name) << c.onDisk;
    }
}

namespace {

// The item's name leads back to it, through its FSSpec and through its parent.
void expectFoundByName(const aFolderItem& parent, const aFolderItem& item) {
    // The name must resolve twice: through FSMakeFSSpec and FSpMakeFSRef from the item's own
    // FSSpec, and through getChild on the parent. Both routes must give the same FSRef as the
    // item.
    const std::string name = BytesOf(item.getName());
    const FSSpec spec = item.getAsFSSpec();
    FSSpec made;
    ASSERT_EQ(FSMakeFSSpec(spec.vRefNum, spec.parID, spec.name, &made), noErr) << name;
    FSRef ref;
    ASSERT_EQ(FSpMakeFSRef(&made, &ref), noErr) << name;
    EXPECT_TRUE(sameRef(ref, item.getAsFSRef())) << name;
    const std::unique_ptr<aFolderItem> found(parent.getChild(item.getName()));
    ASSERT_NE(found, nullptr) << name;
    EXPECT_TRUE(sameRef(found->getAsFSRef(), item.getAsFSRef())) << name;
}

} // namespace

// Every name here is either longer than 63 bytes or has a part with no converted form. The
// reported name must fit in 63 bytes, contain a '#', keep a ".txt" ending and still resolve. 251
// plus 4 gives a 255-byte name.
TEST_F(FolderItemNames, LongAndUnconvertibleNamesAreShortenedAndFoundAgain) {
    const std::string cases[] = {
        std::string(64, 'a'),
        std::string(251, 'b') + ".txt",
        "\xE6\x97\xA5\xE6\x9C\xAC.txt", // no Mac Roman form
        std::string(200, 'c') + "\xE6\x97\xA5",
        std::string(70, 'd') + ".x#1", // a '#' in the extension is no node id
    };
    const auto parent = itemOf();
    for (const std::string& onDisk : cases) {
        folder.makeFile(onDisk);
        const auto item = itemOf(onDisk);
        const std::string name = BytesOf(item->getName());
        EXPECT_LE(name.size(), 63u) << onDisk;
        EXPECT_NE(name.find('#'), std::string::npos) << name;
        if (onDisk.ends_with(".txt")) {
            EXPECT_TRUE(name.ends_with(".txt")) << name;
        }
        expectFoundByName(*parent, *item);
    }
}

// Exactly 63 bytes fits, so it is reported whole with no '#'.
TEST_F(FolderItemNames, SixtyThreeBytesAreKeptWhole) {
    const std::string name(63, 'z');
    folder.makeFile(name);
    EXPECT_EQ(BytesOf(itemOf(name)->getName()), name);
}

// A sibling created under the long file's shortened name must be given some other name. Both items
// must still resolve to themselves.
TEST_F(FolderItemNames, ANameWrittenLikeAShortenedOneLeavesItToItsItem) {
    const std::string longName = std::string(70, 'l') + ".txt";
    folder.makeFile(longName);
    const auto parent = itemOf();
    const auto longItem = itemOf(longName);
    const std::string shortened = BytesOf(longItem->getName());
    // A sibling whose on-disk name is exactly the long item's shortened name.
    folder.makeFile(shortened);
    const auto lookalike = itemOf(shortened);
    EXPECT_NE(BytesOf(lookalike->getName()), shortened);
    expectFoundByName(*parent, *longItem);
    expectFoundByName(*parent, *lookalike);
}
