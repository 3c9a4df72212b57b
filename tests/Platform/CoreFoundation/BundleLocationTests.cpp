/*
 * Checks how a bundle folder is worked out from an executable path, how the running executable's
 * path is found, and how child paths are joined. The cases expect the folder above Contents, with
 * hasInfoPlist true, when the executable sits directly in Contents/MacOS or Contents/Linux,
 * spelled in exactly that case. Any other layout expects the executable's own folder and
 * hasInfoPlist false.
 */
#include "CoreFoundation/BundleLocation.h"
#include "Support/PathParts.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;

TEST(BundleLocationOf, IsTheBundleAroundContentsOrElseTheExecutablesFolder) {
    const struct {
        const char* executable;
        const char* folder;
        bool hasInfoPlist;
    } cases[] = {
        {"/Applications/X.app/Contents/MacOS/X", "/Applications/X.app", true},
        {"/opt/X.app/Contents/Linux/X", "/opt/X.app", true},
        {"/Contents/MacOS/X", "/", true},
        {"/a/b/X.app/Contents/MacOS/X", "/a/b/X.app", true},
        {"/usr/bin/launcher", "/usr/bin", false},
        {"/launcher", "/", false},
        {"/X.app/Contents/Resources/X", "/X.app/Contents/Resources", false},
        {"/X.app/MacOS/X", "/X.app/MacOS", false},
        {"/X.app/contents/MacOS/X", "/X.app/contents/MacOS", false},
        {"/X.app/Contents/macos/X", "/X.app/Contents/macos", false},
        {"/X.app/Contents/MacOS/Sub/X", "/X.app/Contents/MacOS/Sub", false},
    };
    for (const auto& c : cases) {
        const auto location = BundleLocationOf(c.executable);
        EXPECT_EQ(location.folder, c.folder) << c.executable;
        EXPECT_EQ(location.hasInfoPlist, c.hasInfoPlist) << c.executable;
    }
}

// The expected value is the canonical target of /proc/self/exe. The second call names a proc path
// that does not exist, yet must still answer this same test executable.
TEST(RunningExecutablePath, FallsBackToTheStartNameWhereProcIsMissing) {
    const auto self = std::filesystem::canonical("/proc/self/exe").string();
    EXPECT_EQ(RunningExecutablePath(), self);
    EXPECT_EQ(RunningExecutablePath("/nonexistent/proc/self/exe"), self);
}

TEST(PathParts, ChildJoinsWithOneSlash) {
    EXPECT_EQ(PathParts::ChildOf("/a/X.app", "Contents/Resources"), "/a/X.app/Contents/Resources");
    // Joining onto the root must not double the slash.
    EXPECT_EQ(PathParts::ChildOf("/", "Contents"), "/Contents");
    // An empty child gives the parent back unchanged.
    EXPECT_EQ(PathParts::ChildOf("/a/X.app", ""), "/a/X.app");
}
