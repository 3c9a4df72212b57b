// The File Manager serves folders from listings it keeps: every change of a
// folder, made by this process or another, within the clock tick of the last
// one or not, must still be seen by the very next call; and what it keeps stays
// within its bounds.
#include "Files/Catalog.h"
#include "Files/Files.h"
#include "Files/KeptListings.h"
#include "TemporaryFolder.h"
#include "Testing/FileFaults.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace FileFaults = platform::FileFaults;

/// A child as the File Manager or the file system shows it.
struct Seen {
    std::string name;
    bool isFolder;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Seen& seen) {
    return out << seen.name << (seen.isFolder ? "/" : "");
}

/// The children of `folder` through an iterator, and a reference to each.
std::vector<Seen> listed(const FSRef& folder, std::vector<FSRef>* refs = nullptr) {
    std::vector<Seen> children;
    FSIterator iterator;
    EXPECT_EQ(FSOpenIterator(&folder, kFSIterateFlat, &iterator), noErr);
    OSErr err = noErr;
    while (err == noErr) {
        constexpr ItemCount batch = 16;
        FSCatalogInfo infos[batch];
        FSRef batchRefs[batch];
        FSSpec specs[batch];
        ItemCount actual = 0;
        err = FSGetCatalogInfoBulk(iterator, batch, &actual, nullptr, kFSCatInfoNodeFlags, infos,
                                   batchRefs, specs, nullptr);
        for (ItemCount i = 0; i < actual; ++i) {
            children.push_back(
                {std::string(reinterpret_cast<const char*>(specs[i].name + 1), specs[i].name[0]),
                 (infos[i].nodeFlags & kFSNodeIsDirectoryMask) != 0});
            if (refs != nullptr) {
                refs->push_back(batchRefs[i]);
            }
        }
    }
    EXPECT_EQ(err, errFSNoMoreItems);
    FSCloseIterator(iterator);
    return children;
}

/// The children of `path` as the file system has them, in the order of their name bytes.
std::vector<Seen> onDisk(const std::string& path) {
    std::vector<Seen> children;
    for (const auto& entry : fs::directory_iterator(path)) {
        children.push_back({entry.path().filename().string(), entry.is_directory()});
    }
    std::sort(children.begin(), children.end(),
              [](const Seen& a, const Seen& b) { return a.name < b.name; });
    return children;
}

/// The reference the File Manager hands out for the child `name` of `folder`.
FSRef refFromListing(const FSRef& folder, const std::string& name) {
    std::vector<FSRef> refs;
    const std::vector<Seen> children = listed(folder, &refs);
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i].name == name) {
            return refs[i];
        }
    }
    ADD_FAILURE() << name << " is not listed";
    return FSRef{};
}

void makeFile(const std::string& path) {
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0) << path;
    close(fd);
}

/// One change of a folder holding a file "target": what it does (with plain
/// system calls, so that another process can make it too), and the child whose
/// earlier reference it makes stale, if any.
struct Change {
    const char* what;
    std::function<void(const std::string& folder)> make;
    const char* replaced;
};

const Change changes[] = {
    {"a file made", [](const std::string& f) { makeFile(f + "/made"); }, nullptr},
    {"a file removed", [](const std::string& f) { unlink((f + "/made").c_str()); }, "made"},
    {"a file renamed into place",
     [](const std::string& f) {
         makeFile(f + "/.staged");
         rename((f + "/.staged").c_str(), (f + "/target").c_str());
     },
     "target"},
    {"replaced by another file of the same name",
     [](const std::string& f) {
         unlink((f + "/target").c_str());
         makeFile(f + "/target");
     },
     "target"},
    {"replaced by a folder of the same name",
     [](const std::string& f) {
         unlink((f + "/target").c_str());
         mkdir((f + "/target").c_str(), 0700);
     },
     "target"},
    {"a folder replaced by a file of the same name",
     [](const std::string& f) {
         rmdir((f + "/target").c_str());
         makeFile(f + "/target");
     },
     "target"},
};

// Rounds of every change in turn; each round leaves the folder as it found it.
constexpr int rounds = 100;

class FolderChanges : public ::testing::Test {
protected:
    void SetUp() override { folder.makeFile("target"); }
    void TearDown() override { FileFaults::Clear(); }

    /// Every change, `rounds` times over, made by `make`; each is checked by the
    /// calls that follow it at once.
    void changeAndCheck(const std::function<void(const Change&)>& make) {
        const FSRef ref = folder.refOf();
        for (int round = 0; round < rounds; ++round) {
            for (const Change& change : changes) {
                SCOPED_TRACE(testing::Message() << change.what << ", round " << round);
                // Listed twice, so that the second may already come from a kept listing.
                listed(ref);
                const FSRef before =
                    change.replaced != nullptr ? refFromListing(ref, change.replaced) : FSRef{};
                make(change);
                ASSERT_EQ(listed(ref), onDisk(folder.path()));
                if (change.replaced != nullptr) {
                    FSCatalogInfo info;
                    EXPECT_EQ(FSGetCatalogInfo(&before, kFSCatInfoNodeFlags, &info, nullptr,
                                               nullptr, nullptr),
                              fnfErr);
                }
            }
        }
    }

    TemporaryFolder folder;
};

} // namespace

TEST_F(FolderChanges, EveryChangeIsSeenByTheNextCall) {
    changeAndCheck([this](const Change& change) { change.make(folder.path()); });
}

TEST_F(FolderChanges, ChangesByAnotherProcessAreSeen) {
    changeAndCheck([this](const Change& change) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            change.make(folder.path());
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    });
}

// Stamps cut to whole seconds stay the same across the changes of one second:
// only the rule that a listing read in the tick of the folder's last change is
// never served again keeps these changes from going unseen.
TEST_F(FolderChanges, ChangesWithinOneTickOfACoarseClockAreSeen) {
    FileFaults::SeeWholeSecondStamps(true);
    changeAndCheck([this](const Change& change) { change.make(folder.path()); });
}

TEST(KeptListings, UnchangedFolderIsServedUntilItChanges) {
    TemporaryFolder folder;
    folder.makeChildren("", 20);
    const FSRef ref = folder.refOf();
    FSCatalogInfo info;
    ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr), noErr);
    // Past the clock tick of the folder's last change, so that its listing may be kept.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<FSRef> fresh, served;
    listed(ref, &fresh);
    ASSERT_NE(platform::KeptListings::Current(info.nodeID, folder.path()), nullptr);
    // References from the kept listing are the references a fresh look makes.
    listed(ref, &served);
    ASSERT_EQ(served.size(), 20u);
    for (std::size_t i = 0; i < served.size(); ++i) {
        const FSRef made = folder.refOf(PathOfRef(served[i]).substr(folder.path().size() + 1));
        EXPECT_EQ(std::memcmp(&served[i], &fresh[i], sizeof(FSRef)), 0) << i;
        EXPECT_EQ(std::memcmp(&served[i], &made, sizeof(FSRef)), 0) << i;
    }
    folder.makeFile("new");
    EXPECT_EQ(platform::KeptListings::Current(info.nodeID, folder.path()), nullptr);
}

TEST(KeptListings, AtMostTheBoundIsKeptAndTheLeastRecentlyUsedGoesFirst) {
    TemporaryFolder folder;
    constexpr std::size_t folders = platform::KeptListings::keptListings + 1;
    for (std::size_t i = 0; i < folders; ++i) {
        folder.makeFolder(std::to_string(i));
        folder.makeFile(std::to_string(i) + "/child");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<UInt32> ids;
    for (std::size_t i = 0; i < folders; ++i) {
        const FSRef ref = folder.refOf(std::to_string(i));
        ASSERT_EQ(listed(ref).size(), 1u);
        FSCatalogInfo info;
        ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr),
                  noErr);
        ids.push_back(info.nodeID);
        if (i == folders - 2) {
            // Used once more before the last is read: the second is then the oldest.
            listed(folder.refOf("0"));
        }
    }
    const auto kept = [&](std::size_t i) {
        return platform::KeptListings::Current(ids[i], folder.pathOf(std::to_string(i))) != nullptr;
    };
    EXPECT_TRUE(kept(0));
    EXPECT_FALSE(kept(1));
    EXPECT_TRUE(kept(folders - 1));
}

// A path the catalog lets go takes its id with it: the id is never given again,
// a reference carrying it answers fnfErr, and the path met again gets a new id.
TEST(Catalog, LetsGoOfTheLeastRecentlyUsedPathsAndNeverReusesTheirIds) {
    using namespace platform;
    TemporaryFolder folder;
    folder.makeFile("used");
    folder.makeFile("forgotten");
    const FSRef used = folder.refOf("used"), forgotten = folder.refOf("forgotten");
    const auto meetPaths = [](std::size_t count, std::size_t from) {
        UInt32 last = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            const UInt32 id = FileCatalog::NodeIDOf("/nowhere/" + std::to_string(i));
            EXPECT_GT(id, last);
            last = id;
        }
        return last;
    };
    meetPaths(FileCatalog::keptPaths / 2, 0);
    ASSERT_EQ(PathOfRef(used), folder.pathOf("used"));
    const UInt32 lastMet = meetPaths(FileCatalog::keptPaths / 2, FileCatalog::keptPaths / 2);

    EXPECT_EQ(PathOfRef(used), folder.pathOf("used"));
    EXPECT_EQ(PathOfRef(forgotten), "error " + std::to_string(fnfErr));
    EXPECT_FALSE(FileCatalog::KnownNodeIDOf("/nowhere/0"));
    const FSRef again = folder.refOf("forgotten");
    EXPECT_EQ(PathOfRef(again), folder.pathOf("forgotten"));
    FSCatalogInfo info;
    ASSERT_EQ(FSGetCatalogInfo(&again, kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr), noErr);
    EXPECT_GT(info.nodeID, lastMet);
    EXPECT_EQ(PathOfRef(forgotten), "error " + std::to_string(fnfErr));
    FSRef madeUp{};
    std::memset(madeUp.hidden, 0xFF, 4); // an id no call has given
    EXPECT_EQ(PathOfRef(madeUp), "error " + std::to_string(errFSBadFSRef));
}
