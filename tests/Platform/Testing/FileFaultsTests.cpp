// The fault switch reaches the product's own File Manager through its hooks:
// a fault strikes the call it was set for and no other, a shaped batch comes
// out short, and stamps are seen as coarse as asked. The sweeps of the class
// library's tests stop at the first fault that never strikes, so without these
// a switch that had come loose from the File Manager would pass them unnoticed.
#include "Files/Files.h"
#include "Files/KeptListings.h"
#include "TemporaryFolder.h"
#include "Testing/FileFaults.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace {

namespace FileFaults = platform::FileFaults;

class FileFaultSwitch : public testing::Test {
protected:
    void TearDown() override { FileFaults::Clear(); }

    OSErr nodeIDOf(const FSRef& ref, UInt32& nodeID) {
        FSCatalogInfo info{};
        const OSErr err =
            FSGetCatalogInfo(&ref, kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr);
        nodeID = info.nodeID;
        return err;
    }

    TemporaryFolder folder;
};

TEST_F(FileFaultSwitch, FailsTheNthCallOnlyAndWritesNothing) {
    const FSRef ref = folder.refOf();
    UInt32 nodeID = 0;
    ASSERT_EQ(nodeIDOf(ref, nodeID), noErr);
    const UInt32 expected = nodeID;

    FileFaults::FailCall(FileFaults::Call::FSGetCatalogInfo, 2, ioErr);
    EXPECT_EQ(nodeIDOf(ref, nodeID), noErr);
    EXPECT_TRUE(FileFaults::Pending());
    nodeID = 0;
    EXPECT_EQ(nodeIDOf(ref, nodeID), ioErr);
    EXPECT_EQ(nodeID, 0u);
    EXPECT_FALSE(FileFaults::Pending());
    EXPECT_EQ(nodeIDOf(ref, nodeID), noErr);
    EXPECT_EQ(nodeID, expected);
}

TEST_F(FileFaultSwitch, OtherCallsAreNotCounted) {
    const FSRef ref = folder.refOf();
    FileFaults::FailCall(FileFaults::Call::FSOpenIterator, 1, ioErr);
    UInt32 nodeID = 0;
    EXPECT_EQ(nodeIDOf(ref, nodeID), noErr);
    EXPECT_TRUE(FileFaults::Pending());
    FSIterator iterator;
    EXPECT_EQ(FSOpenIterator(&ref, kFSIterateFlat, &iterator), ioErr);
}

TEST_F(FileFaultSwitch, ShapedBatchHandsOutItsLimitThenItsError) {
    folder.makeChildren("", 10);
    const FSRef ref = folder.refOf();
    FSIterator iterator;
    ASSERT_EQ(FSOpenIterator(&ref, kFSIterateFlat, &iterator), noErr);
    FileFaults::ShapeBatch(1, 3, ioErr);
    FSRef refs[10];
    ItemCount actual = 0;
    EXPECT_EQ(FSGetCatalogInfoBulk(iterator, 10, &actual, nullptr, kFSCatInfoNone, nullptr, refs,
                                   nullptr, nullptr),
              ioErr);
    EXPECT_EQ(actual, 3u);
    EXPECT_EQ(FSGetCatalogInfoBulk(iterator, 10, &actual, nullptr, kFSCatInfoNone, nullptr, refs,
                                   nullptr, nullptr),
              errFSNoMoreItems);
    EXPECT_EQ(actual, 7u);
    EXPECT_EQ(FSCloseIterator(iterator), noErr);
}

TEST_F(FileFaultSwitch, CoarseStampsLoseTheirFractions) {
    const FSRef ref = folder.refOf();
    UInt32 nodeID = 0;
    ASSERT_EQ(nodeIDOf(ref, nodeID), noErr);
    const int opened = open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(opened, 0);
    FileFaults::SeeWholeSecondStamps(true);
    std::shared_ptr<platform::FolderContents> contents;
    EXPECT_EQ(platform::KeptListings::Read(opened, nodeID, contents), noErr);
    close(opened);
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->stamp.changedNanoseconds, 0u);
    EXPECT_EQ(contents->stamp.modifiedNanoseconds, 0u);
}

} // namespace
