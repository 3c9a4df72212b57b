/*
 * Checks how aFolderItem counts its children and finds them by 1-based position or by exact name,
 * in a temporary folder filled by makeChildren. Listings are read in batches, and the cases sit on
 * either side of batch edges. FileFaults shortens or fails one batch, or fails the nth call of a
 * File Manager function. FailingAllocation fails allocations step by step. Lookup by name counts
 * the children, then reads candidates by position; CountsAgainBeforeEveryCandidate pins that order
 * down.
 */
#include "FailingAllocator.h"
#include "FolderItemTest.h"

#include <climits>
#include <cstdio>
#include <filesystem>

namespace {

// Turns a 1-based position into the zero-based name the position tests expect: childName(1) gives
// "child00" and childName(40) gives "child39".
std::string childName(int position) {
    char name[32];
    std::snprintf(name, sizeof name, "child%02d", position - 1);
    return name;
}

} // namespace

using ChildCount = FolderItemTest;

// Each count gets its own subfolder and a fresh item, so one pass's children never add to
// another's.
TEST_F(ChildCount, CountsEveryChildAcrossBatchEdges) {
    // 16 fills the first batch exactly; 17 and 33 spill one into the next.
    for (int count : {0, 1, 15, 16, 17, 32, 33}) {
        const std::string name = "folder" + std::to_string(count);
        folder.makeFolder(name);
        folder.makeChildren(name, count);
        EXPECT_EQ(itemOf(name)->getChildCount(), count);
    }
}

// Four entries: a hidden file, a folder, a link and a dangling link. The answer of 4 shows that no
// entry is skipped for its kind, and that a link is counted whether or not it leads anywhere.
TEST_F(ChildCount, CountsHiddenFilesFoldersAndLinks) {
    folder.makeFile(".hidden");
    folder.makeFolder("sub");
    folder.makeLink("link", "sub");
    folder.makeLink("dangling", "nowhere");
    EXPECT_EQ(itemOf()->getChildCount(), 4);
}

using ChildByPosition = FolderItemTest;

// With 17 children, positions 1 to 16 come from the first batch and 17 from the second. Position
// 18 is past the end, and 0, negatives and the int extremes must answer null rather than wrap
// around.
TEST_F(ChildByPosition, PositionsAroundTheBatchEdge) {
    folder.makeChildren("", 17);
    const auto parent = itemOf();
    const struct {
        int index;
        const char* name;
    } cases[] = {
        {1, "child00"}, {16, "child15"}, {17, "child16"},     {18, "(null)"},
        {0, "(null)"},  {-1, "(null)"},  {INT_MIN, "(null)"}, {INT_MAX, "(null)"},
    };
    for (const auto& c : cases) {
        // getChild hands back a new heap item or null; the unique_ptr frees it for each case.
        const std::unique_ptr<aFolderItem> child(parent->getChild(c.index));
        EXPECT_EQ(NameOf(child.get()), c.name) << "index " << c.index;
    }
}

// A full first batch with nothing after it: position 17 must find the listing ended, not read an
// empty batch as an item.
TEST_F(ChildByPosition, SixteenChildrenEndInTheFirstBatch) {
    folder.makeChildren("", 16);
    const auto parent = itemOf();
    const std::unique_ptr<aFolderItem> last(parent->getChild(16));
    const std::unique_ptr<aFolderItem> beyond(parent->getChild(17));
    EXPECT_EQ(NameOf(last.get()), "child15");
    EXPECT_EQ(beyond, nullptr);
}

// Order follows the on-disk bytes, but the last expected name is the converted form getName
// reports, not the bytes written to disk.
TEST_F(ChildByPosition, PositionsFollowNameBytes) {
    // Byte order: upper case before lower case, 0xC3 (UTF-8 lead) after ASCII.
    for (const char* name : {"b", "B", "a", ".dot", "\xC3\xA9t\xC3\xA9", "A"}) {
        folder.makeFile(name);
    }
    const auto parent = itemOf();
    const char* expected[] = {".dot", "A", "B", "a", "b", "\x8Et\x8E"};
    for (int i = 0; i < 6; ++i) {
        const std::unique_ptr<aFolderItem> child(parent->getChild(i + 1));
        EXPECT_EQ(NameOf(child.get()), expected[i]) << "position " << i + 1;
    }
}

// The fault is re-armed before every index because Clear resets it. With 5 items in the second
// batch, positions 17 to 21 come from it and position 22 is the first item of the third. Positions
// must count the items actually handed out, not batches times 16.
TEST_F(ChildByPosition, ShortBatchInTheMiddleKeepsPositionsContinuous) {
    folder.makeChildren("", 40);
    const auto parent = itemOf();
    for (int index = 1; index <= 40; ++index) {
        // The second batch of every search hands out 5 items instead of 16.
        FileFaults::ShapeBatch(2, 5);
        const std::unique_ptr<aFolderItem> child(parent->getChild(index));
        EXPECT_EQ(NameOf(child.get()), childName(index)) << "index " << index;
        FileFaults::Clear();
    }
    // The count under the same short batch is still 40, so counting adds up the items of each
    // batch, whatever its size.
    FileFaults::ShapeBatch(2, 5);
    EXPECT_EQ(parent->getChildCount(), 40);
}

// The second batch fails with ioErr while still carrying `carried` items. Those items are still
// served, and positions past them answer null. With 3 carried, index 19 is the third of them and
// 20 is null. With 0 carried, 17 is null but 16 still comes from the first batch.
TEST_F(ChildByPosition, FailingBatchStillYieldsTheItemsItCarries) {
    folder.makeChildren("", 40);
    const auto parent = itemOf();
    const struct {
        ItemCount carried; // by the failing second batch
        int index;
        const char* name;
    } cases[] = {
        {16, 17, "child16"}, {16, 32, "child31"}, {16, 33, "(null)"}, {3, 19, "child18"},
        {3, 20, "(null)"},   {0, 17, "(null)"},   {0, 16, "child15"},
    };
    for (const auto& c : cases) {
        FileFaults::ShapeBatch(2, c.carried, ioErr);
        const std::unique_ptr<aFolderItem> child(parent->getChild(c.index));
        EXPECT_EQ(NameOf(child.get()), c.name) << c.carried << " carried, index " << c.index;
        FileFaults::Clear();
    }
}

// The child keeps its own reference, so destroying the parent item leaves it usable.
TEST_F(ChildByPosition, ChildOutlivesItsFolderItem) {
    folder.makeFile("kept");
    auto parent = itemOf();
    const std::unique_ptr<aFolderItem> child(parent->getChild(1));
    parent.reset();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(NameOf(child.get()), "kept");
}

using ChildByName = FolderItemTest;

// Matching is byte for byte: it is case-sensitive and trims nothing. A path with a separator finds
// no nested item, and the empty name finds nothing.
TEST_F(ChildByName, MatchesExactBytesOnly) {
    for (const char* name : {"Readme", "README", "readme.txt", "sub"}) {
        folder.makeFile(name);
    }
    folder.makeFolder("dir");
    folder.makeFile("dir/inner");
    const auto parent = itemOf();
    const struct {
        const char* wanted;
        const char* found;
    } cases[] = {
        {"Readme", "Readme"},         {"README", "README"},    {"readme", "(null)"},
        {"readme.txt", "readme.txt"}, {"dir/inner", "(null)"}, {"", "(null)"},
        {"Readme ", "(null)"},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<aFolderItem> child(parent->getChild(aString(c.wanted)));
        EXPECT_EQ(NameOf(child.get()), c.found) << "looking for '" << c.wanted << "'";
    }
}

TEST_F(ChildByName, EmptyFolderFindsNothing) {
    const std::unique_ptr<aFolderItem> child(itemOf()->getChild(aString("anything")));
    EXPECT_EQ(child, nullptr);
}

// Each form on disk gets its own folder, so only one of them exists at a time. The lookup name is
// given in the converted form, and PathOfRef confirms that the file found is the one on disk.
TEST_F(ChildByName, FindsTheMacRomanFormOfAnAccentedName) {
    // Composed, and decomposed as names copied from a Mac often are.
    for (const char* onDisk : {"caf\xC3\xA9", "cafe\xCC\x81"}) {
        TemporaryFolder own;
        own.makeFile(onDisk);
        const aFolderItem parent(own.refOf());
        const std::unique_ptr<aFolderItem> child(parent.getChild(aString("caf\x8E")));
        ASSERT_NE(child, nullptr) << onDisk;
        EXPECT_EQ(PathOfRef(child->getAsFSRef()), own.pathOf(onDisk));
    }
}

// With 3 children, one bulk call covers a whole listing. Failing the third call throws out of the
// name lookup, so a count that fails midway is reported, not turned into a miss.
TEST_F(ChildByName, CountsAgainBeforeEveryCandidate) {
    folder.makeChildren("", 3);
    // Bulk calls: 1 the first count, 2 the search for child 1, 3 the count
    // before the second candidate.
    FileFaults::FailCall(FileFaults::Call::FSGetCatalogInfoBulk, 3, ioErr);
    const auto parent = itemOf();
    EXPECT_THROW(delete parent->getChild(aString("child02")), aException);
}

// Each pass arms FailingAllocation with the next n until the lookup finds child19. Either
// exception is accepted, but the count of descriptors in /proc/self/fd must be unchanged after
// every pass. The bound on n keeps a lookup that never succeeds from looping forever.
TEST_F(ChildByName, ReleasesEverythingWhenMemoryRunsOut) {
    folder.makeChildren("", 20);
    const auto parent = itemOf();
    const auto openFiles = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    const auto filesBefore = openFiles();
    bool found = false;
    for (unsigned long n = 1; !found; ++n) {
        try {
            FailingAllocation failing(n);
            const std::unique_ptr<aFolderItem> child(parent->getChild(aString("child19")));
            found = child != nullptr;
        } catch (const std::bad_alloc&) {
        } catch (const aException&) {
        }
        ASSERT_EQ(openFiles(), filesBefore) << "an iterator stayed open, allocation " << n;
        ASSERT_LT(n, 100000u);
    }
}
