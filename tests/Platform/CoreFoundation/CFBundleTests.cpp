// The calls a host makes to name a bundle and open it: URLs from paths, strings
// from C strings, bundles from URLs and their identifiers.
#include "CoreFoundation/CoreFoundation.h"

#include "PlistSamples.h"
#include "Released.h"
#include "ScratchFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// The length is passed explicitly, so the view need not end in a NUL, and true marks the path as a
// folder.
CFURLRef urlFor(std::string_view path) {
    return CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault,
                                                   reinterpret_cast<const UInt8*>(path.data()),
                                                   static_cast<CFIndex>(path.size()), true);
}

// A marker string is answered when the URL gives no path or the path exceeds PATH_MAX, so the
// comparison fails readably instead of reading an unset buffer.
std::string pathOf(CFURLRef url) {
    UInt8 buffer[PATH_MAX];
    return CFURLGetFileSystemRepresentation(url, true, buffer, sizeof buffer)
               ? reinterpret_cast<const char*>(buffer)
               : "<no path>";
}

// A string that cannot be converted, or does not fit 256 bytes, shows up as a marker rather than
// an empty text.
std::string utf8Of(CFStringRef string) {
    char buffer[256];
    return CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8)
               ? buffer
               : "<not a string>";
}

// The bundle at `path`, or null.
CFBundleRef bundleAt(std::string_view path) {
    const Released url(urlFor(path));
    return CFBundleCreate(kCFAllocatorDefault, static_cast<CFURLRef>(url.object));
}

// Runs the test in a scratch folder, as the current folder, and back.
class InScratchFolder : public ::testing::Test {
protected:
    // Relative paths in the tests resolve against the scratch folder, because it becomes the
    // current folder here.
    void SetUp() override { fs::current_path(scratch.path()); }
    // The earlier folder is restored before the fixture's scratch folder is destroyed.
    void TearDown() override { fs::current_path(previous); }

    // This is initialized when the fixture is built, so it holds the folder from before SetUp
    // changed it.
    const fs::path previous = fs::current_path();
    ScratchFolder scratch;
};

} // namespace

using CFURLCreateFromFileSystemRepresentationTest = InScratchFolder;

TEST_F(CFURLCreateFromFileSystemRepresentationTest, MakesThePathAbsoluteWithoutTrailingSlash) {
    const std::string here = scratch.path().string();
    const struct {
        std::string path, expected;
    } cases[] = {
        {"/a/b.bundle", "/a/b.bundle"},   {"/a/b.bundle/", "/a/b.bundle"},           {"/", "/"},
        {"b.bundle", here + "/b.bundle"}, {"sub/b.bundle/", here + "/sub/b.bundle"},
    };
    // A relative path gets the current folder put in front and loses any trailing slash; for
    // example sub/b.bundle/ becomes here + "/sub/b.bundle". The root keeps its single slash.
    for (const auto& c : cases) {
        const Released url(urlFor(c.path));
        ASSERT_NE(url.object, nullptr) << c.path;
        EXPECT_EQ(CFGetTypeID(url.object), CFURLGetTypeID());
        EXPECT_EQ(pathOf(static_cast<CFURLRef>(url.object)), c.expected) << c.path;
    }
}

TEST(CFURLCreateFromFileSystemRepresentation, IsNullForNoPath) {
    // A path with a NUL in its middle.
    const UInt8 withNul[] = {'/', 'a', 0, 'b'};
    // An empty path names nothing, so no URL is made.
    EXPECT_EQ(urlFor(""), nullptr);
    EXPECT_EQ(CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault, nullptr, 4, true),
              nullptr);
    // A negative length is refused outright rather than read up to a NUL.
    EXPECT_EQ(CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault, withNul, -1, true),
              nullptr);
    EXPECT_EQ(
        CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault, withNul, sizeof withNul, true),
        nullptr)
        << "a NUL would name another path";
}

TEST(CFStringCreateWithCString, TakesTextInItsEncodingAndRefusesWhatIsNot) {
    const struct {
        const char* what;
        const char* bytes;
        CFStringEncoding encoding;
        const char* expected; // UTF-8; null when no string may be made
    } cases[] = {
        {"UTF-8", "OnePlus \xE2\x88\x86", kCFStringEncodingUTF8, "OnePlus \xE2\x88\x86"},
        {"empty", "", kCFStringEncodingUTF8, ""},
        {"Mac Roman", "caf\x8E \xC6", kCFStringEncodingMacRoman, "caf\xC3\xA9 \xE2\x88\x86"},
        {"invalid UTF-8", "caf\xE9", kCFStringEncodingUTF8, nullptr},
        {"UTF-8 surrogate", "\xED\xA0\x80", kCFStringEncodingUTF8, nullptr},
        {"unknown encoding", "abc", 0x0600, nullptr},
    };
    // Each case expects either exactly the UTF-8 given or no string at all; the Mac Roman bytes
    // must come back as their UTF-8 equivalents.
    for (const auto& c : cases) {
        const Released string(CFStringCreateWithCString(kCFAllocatorDefault, c.bytes, c.encoding));
        if (c.expected == nullptr) {
            EXPECT_EQ(string.object, nullptr) << c.what;
        } else {
            ASSERT_NE(string.object, nullptr) << c.what;
            EXPECT_EQ(utf8Of(static_cast<CFStringRef>(string.object)), c.expected) << c.what;
        }
    }
    // Null bytes must give null rather than be read.
    EXPECT_EQ(CFStringCreateWithCString(kCFAllocatorDefault, nullptr, kCFStringEncodingUTF8),
              nullptr);
}

using CFBundleCreateTest = InScratchFolder;

TEST_F(CFBundleCreateTest, OpensAFolderAndOnlyAFolder) {
    const fs::path bundle = scratch.path() / "Plug.bundle";
    fs::create_directories(bundle / "Contents");
    WriteFile(scratch.path() / "file", "");
    // The link lets a case reach the bundle by another name, and its answer must still be the real
    // folder.
    fs::create_directory_symlink(bundle, scratch.path() / "Link.bundle");
    const struct {
        const char* what;
        std::string path;
        const char* expected; // the bundle's folder; null when there is no bundle
    } cases[] = {
        {"absolute path", bundle.string(), bundle.c_str()},
        {"relative path", "Plug.bundle", bundle.c_str()},
        {"path through a link", "Link.bundle/", bundle.c_str()},
        {"missing folder", "Missing.bundle", nullptr},
        {"file", "file", nullptr},
    };
    for (const auto& c : cases) {
        // The bundle is released by its owner even when opening fails and it is null.
        CFBundleRef opened = bundleAt(c.path);
        const Released owner(opened);
        if (c.expected == nullptr) {
            EXPECT_EQ(opened, nullptr) << c.what;
            continue;
        }
        // For cases that open a bundle, the folder it reports must be the real path, reached
        // through the link and without a trailing slash.
        ASSERT_NE(opened, nullptr) << c.what;
        EXPECT_EQ(CFGetTypeID(opened), CFBundleGetTypeID());
        CFURLRef url = CFBundleCopyBundleURL(opened);
        const Released urlOwner(url);
        EXPECT_EQ(pathOf(url), c.expected) << c.what;
    }
    // A null URL must give no bundle.
    EXPECT_EQ(CFBundleCreate(kCFAllocatorDefault, nullptr), nullptr);
}

TEST_F(CFBundleCreateTest, IdentifierIsTheInfoPlistStringOrNull) {
    const struct {
        const char* what;
        const char* info; // the Info.plist's text; null for none
        const char* expected;
    } cases[] = {
        {"identifier", "<key>CFBundleIdentifier</key><string>org.example.plug</string>",
         "org.example.plug"},
        {"no identifier", "<key>CFBundleName</key><string>Plug</string>", nullptr},
        {"identifier that is no string", "<key>CFBundleIdentifier</key><integer>7</integer>",
         nullptr},
        {"no Info.plist", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path bundle = scratch.path() / "Plug.bundle";
        // The bundle is rebuilt each time so that an Info.plist from the previous case cannot
        // carry into the next one.
        fs::remove_all(bundle);
        fs::create_directories(bundle / "Contents");
        if (c.info != nullptr) {
            WriteFile(bundle / "Contents" / "Info.plist", XmlPlist(c.info));
        }
        CFBundleRef opened = bundleAt(bundle.string());
        const Released owner(opened);
        ASSERT_NE(opened, nullptr);
        CFStringRef identifier = CFBundleGetIdentifier(opened);
        if (c.expected == nullptr) {
            // A missing key, a value that is not a string and a missing Info.plist must all answer
            // null.
            EXPECT_EQ(identifier, nullptr);
        } else {
            EXPECT_EQ(utf8Of(identifier), c.expected);
        }
    }
    // A null bundle must give a null identifier.
    EXPECT_EQ(CFBundleGetIdentifier(nullptr), nullptr);
}
