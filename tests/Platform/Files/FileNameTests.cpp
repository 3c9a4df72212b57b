/*
 * Checks how the File Manager names items. An on-disk UTF-8 name becomes a Mac Roman FSSpec name,
 * and a name too long or not fully in Mac Roman is shortened with "#" and the node ID in hex.
 * FSMakeFSSpec finds the item again by either form. It also covers the error codes of failed
 * lookups, specs for folders given only by id, and UTF-16 names. The FileNames fixture works in a
 * TemporaryFolder, reaching items through FSRefs from refOf and the folder's own node ID.
 */
#include "Files/Files.h"
#include "Files/MacNames.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string nameIn(const FSSpec& spec) {
    // Byte 0 of the spec name is its length and the text follows it; for "plain", byte 0 is 5.
    return std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
}

/// A P-string for a name of up to 255 bytes.
struct PName {
    explicit PName(const std::string& name) {
        // Names must be at most 255 bytes, since the length byte can't count more and bytes has
        // room for only 255 after it.
        bytes[0] = static_cast<unsigned char>(name.size());
        std::memcpy(bytes + 1, name.data(), name.size());
    }
    unsigned char bytes[256];
};

class FileNames : public ::testing::Test {
protected:
    FSSpec specOf(const std::string& relative) {
        FSSpec spec{};
        const FSRef ref = folder.refOf(relative);
        // kFSCatInfoNone asks for no catalog fields, so only the FSSpec is filled.
        EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, nullptr, &spec, nullptr), noErr);
        return spec;
    }
    UInt32 nodeIDOf(const std::string& relative) {
        FSCatalogInfo info{};
        const FSRef ref = folder.refOf(relative);
        EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr),
                  noErr);
        return info.nodeID;
    }
    /// The path of the item FSMakeFSSpec and FSpMakeFSRef find by `name` in the
    /// temporary folder, or "error <code>".
    std::string find(const std::string& name) {
        FSSpec spec;
        // The lookup goes by the folder's node ID as dirID, the same number the specs carry as
        // parID.
        const OSErr err = FSMakeFSSpec(kLinuxVolumeRefNum, folderID(), PName(name).bytes, &spec);
        if (err != noErr) {
            return "error " + std::to_string(err);
        }
        FSRef ref;
        EXPECT_EQ(FSpMakeFSRef(&spec, &ref), noErr);
        return PathOfRef(ref);
    }
    // The temporary folder's own node ID, reached through its empty relative path.
    SInt32 folderID() { return SInt32(nodeIDOf("")); }

    TemporaryFolder folder;
};

std::string hexOf(UInt32 value) {
    char hex[16];
    // Upper-case hex with no leading zeros, as shortened names write the id; for example, 31 gives
    // "1F".
    std::snprintf(hex, sizeof hex, "%X", value);
    return hex;
}

} // namespace

TEST_F(FileNames, SpecNamesAreMacRoman) {
    const struct {
        const char* onDisk;
        const char* specName;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\x8E"},
        {"sp\xC3\xA4ter", "sp\x8Ater"},
        {"e\xCC\x81t\xC3\xA9", "\x8Et\x8E"}, // first letter decomposed
        {"\xEF\xA3\xBF", "\xF0"},            // the Apple logo's private-use character
        {"a:b", "a:b"},
    };
    // Each name must round-trip. The spec lies in the temporary folder on the Linux volume, and
    // looking up its Mac Roman name finds the same path; the colon case shows ":" is kept as it
    // is.
    for (const auto& c : cases) {
        folder.makeFile(c.onDisk);
        const FSSpec spec = specOf(c.onDisk);
        EXPECT_EQ(nameIn(spec), c.specName) << c.onDisk;
        EXPECT_EQ(SInt32{spec.parID}, folderID());
        EXPECT_EQ(spec.vRefNum, kLinuxVolumeRefNum);
        EXPECT_EQ(find(c.specName), folder.pathOf(c.onDisk)) << c.onDisk;
    }
}

TEST_F(FileNames, DecomposedNameGivesWayToItsComposedSibling) {
    // Both forms map to the same Mac Roman name. Alone, the decomposed file has the plain name;
    // once the composed sibling exists, the composed file takes it and the decomposed one is
    // shortened with its own node ID.
    const std::string composed = "caf\xC3\xA9", decomposed = "cafe\xCC\x81";
    folder.makeFile(decomposed);
    EXPECT_EQ(nameIn(specOf(decomposed)), "caf\x8E");
    folder.makeFile(composed);
    const std::string shortened = "caf\x8E#" + hexOf(nodeIDOf(decomposed));
    EXPECT_EQ(nameIn(specOf(decomposed)), shortened);
    EXPECT_EQ(nameIn(specOf(composed)), "caf\x8E");
    EXPECT_EQ(find("caf\x8E"), folder.pathOf(composed));
    EXPECT_EQ(find(shortened), folder.pathOf(decomposed));
}

TEST_F(FileNames, ShortenedNamesCarryTheNodeIDBeforeTheExtension) {
    // Shortened names are at most 63 bytes. The text is cut to 63 minus "#", the id's hex digits
    // and any extension; if long255's id were 1F, that is 56 "b"s, then "#1F.txt", 63 bytes in
    // all.
    const std::string long64(64, 'a');
    const std::string long255 = std::string(251, 'b') + ".txt";
    // Each character Mac Roman lacks becomes one "_", not one per byte, and such a name is tagged
    // with its id even when it is short.
    const std::string noMacRoman = "\xE6\x97\xA5\xE6\x9C\xAC.txt";
    const std::string mixed = "x\xF0\x9F\x98\x80y"; // an emoji between two letters
    for (const std::string* name : {&long64, &long255, &noMacRoman, &mixed}) {
        folder.makeFile(*name);
    }
    const struct {
        const std::string& onDisk;
        std::string expected;
    } cases[] = {
        {long64,
         std::string(63 - 1 - hexOf(nodeIDOf(long64)).size(), 'a') + "#" + hexOf(nodeIDOf(long64))},
        {long255, std::string(63 - 5 - hexOf(nodeIDOf(long255)).size(), 'b') + "#" +
                      hexOf(nodeIDOf(long255)) + ".txt"},
        {noMacRoman, "__#" + hexOf(nodeIDOf(noMacRoman)) + ".txt"},
        {mixed, "x_y#" + hexOf(nodeIDOf(mixed))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nameIn(specOf(c.onDisk)), c.expected);
        EXPECT_EQ(find(c.expected), folder.pathOf(c.onDisk)) << c.expected;
    }
}

// fnfErr (-43) where a name is well formed but matches nothing, since lookups are case-sensitive
// and a tag must give the right id. bdNamErr (-37) for a "/", a dot entry, or more than the 63
// bytes a spec name holds.
TEST_F(FileNames, LookupsThatFindNothing) {
    folder.makeFile("Readme");
    folder.makeFolder("sub");
    folder.makeFile(std::string(64, 'q'));
    const struct {
        std::string name;
        std::string found;
    } cases[] = {
        {"readme", "error -43"},
        {"README", "error -43"},
        {"sub/x", "error -37"},
        {"..", "error -37"},
        {".", "error -37"},
        {std::string(64, 'q'), "error -37"}, // longer than an FSSpec name
        {std::string(62, 'q') + "#", "error -43"},
        {"q#FFFFFFF", "error -43"}, // an id that names another item, or none
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find(c.name), c.found) << c.name;
    }
}

// The tag is written in upper-case hex, at most eight digits: whatever follows
// is part of the name, not of the id.
TEST(SpecNameTags, NodeIDIsReadFromTheLastHashOn) {
    // Only upper-case digits count, and at most eight of them. "report#1f" stops at the lower-case
    // "f", "#ABCDEF012" drops the ninth digit, and "a#b#C0" uses the last hash; no digits after
    // it, or no hash at all, gives 0.
    const struct {
        std::string_view specName;
        UInt32 nodeID;
    } cases[] = {
        {"report#1F.txt", 0x1F}, {"a#b#C0", 0xC0},
        {"report#1f", 0x1},      {"report#ABCDEF012", 0xABCDEF01},
        {"report#", 0},          {"report#g1", 0},
        {"report", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::MacNames::NodeIDInSpecName(c.specName), c.nodeID) << c.specName;
    }
}

TEST_F(FileNames, MissingItemStillGetsItsSpec) {
    FSSpec spec{};
    // A missing item still gets a full spec (parent id and name) along with fnfErr. FSpMakeFSRef
    // on that spec then answers fnfErr, since there is nothing to refer to.
    EXPECT_EQ(FSMakeFSSpec(kLinuxVolumeRefNum, folderID(), PName("new").bytes, &spec), fnfErr);
    EXPECT_EQ(SInt32{spec.parID}, folderID());
    EXPECT_EQ(nameIn(spec), "new");
    FSRef ref;
    EXPECT_EQ(FSpMakeFSRef(&spec, &ref), fnfErr);
}

// With a null name, dirID itself is the item. fsRtParID reaches the root only by the name "/", and
// a file's id, an unknown id, or anything above the root gives dirNFErr; a volume other than
// kLinuxVolumeRefNum gives nsvErr.
TEST_F(FileNames, FolderIDsWithoutAName) {
    folder.makeFolder("sub");
    folder.makeFile("file");
    const FSSpec sub = specOf("sub");
    const struct {
        const char* what;
        SInt16 vRefNum;
        SInt32 dirID;
        const char* name;
        OSErr expected;
    } cases[] = {
        {"a folder", kLinuxVolumeRefNum, SInt32(nodeIDOf("sub")), nullptr, noErr},
        {"the root", kLinuxVolumeRefNum, fsRtDirID, nullptr, noErr},
        {"the root by its name", kLinuxVolumeRefNum, fsRtParID, "/", noErr},
        {"above the root", kLinuxVolumeRefNum, fsRtParID, nullptr, dirNFErr},
        {"a file", kLinuxVolumeRefNum, SInt32(nodeIDOf("file")), nullptr, dirNFErr},
        {"no id", kLinuxVolumeRefNum, 0x7FFFFFF0, nullptr, dirNFErr},
        {"another volume", -5, fsRtDirID, nullptr, nsvErr},
    };
    for (const auto& c : cases) {
        FSSpec spec{};
        // The PName is built from "" only so that name.bytes exists; it is passed only when the
        // case has a name.
        const PName name(c.name != nullptr ? c.name : "");
        EXPECT_EQ(FSMakeFSSpec(c.vRefNum, c.dirID, c.name != nullptr ? name.bytes : nullptr, &spec),
                  c.expected)
            << c.what;
    }
    FSSpec made;
    // A spec made from a folder's id alone equals the folder's own spec: its parent's id and its
    // own name. The root's spec has fsRtParID for parent and "/" for name.
    ASSERT_EQ(FSMakeFSSpec(kLinuxVolumeRefNum, SInt32(nodeIDOf("sub")), nullptr, &made), noErr);
    EXPECT_EQ(SInt32{made.parID}, SInt32{sub.parID});
    EXPECT_EQ(nameIn(made), nameIn(sub));
    ASSERT_EQ(FSMakeFSSpec(kLinuxVolumeRefNum, fsRtDirID, nullptr, &made), noErr);
    EXPECT_EQ(SInt32{made.parID}, fsRtParID);
    EXPECT_EQ(nameIn(made), "/");
}

// Characters outside the Basic Multilingual Plane take a surrogate pair. A byte that is not valid
// UTF-8, such as 0xFF, becomes U+FFFD.
TEST_F(FileNames, UnicodeNamesAreUTF16) {
    const struct {
        const char* onDisk;
        std::u16string name;
    } cases[] = {
        {"caf\xC3\xA9", u"caf\u00E9"},
        {"x\xF0\x9F\x98\x80", u"x\U0001F600"},
        {"bad\xFF", u"bad\uFFFD"},
    };
    for (const auto& c : cases) {
        folder.makeFile(c.onDisk);
        const FSRef ref = folder.refOf(c.onDisk);
        HFSUniStr255 name{};
        ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNone, nullptr, &name, nullptr, nullptr), noErr);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name.unicode), name.length),
                  c.name)
            << c.onDisk;
    }
}
