/*
 * Builds files, folders and links inside a ScratchFolder's directory, named by paths relative to
 * it, and turns those paths into File Manager FSRefs and back. Every maker goes through pathOf, so
 * "" names the folder itself. A failed file, folder or FSRef is reported as a failed expectation
 * and the path is still returned, while std::filesystem may throw from makeFolder and makeLink.
 */
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

// scratch is declared before root, so it exists by the time its path is copied here.
TemporaryFolder::TemporaryFolder() : root(scratch.path().string()) {}

std::string TemporaryFolder::pathOf(const std::string& relative) const {
    // An empty relative gives the root with no trailing slash; "a/b" gives root + "/a/b".
    return relative.empty() ? root : root + "/" + relative;
}

std::string TemporaryFolder::makeFile(const std::string& relative) const {
    const std::string path = pathOf(relative);
    std::ofstream file(path);
    // The failure is recorded but the test goes on, and the caller still gets the path.
    EXPECT_TRUE(file.good()) << "cannot make " << path;
    return path;
}

std::string TemporaryFolder::makeFolder(const std::string& relative) const {
    const std::string path = pathOf(relative);
    // create_directory returns false when something already exists there, which fails the test,
    // and it throws on other errors; the parent must already exist.
    EXPECT_TRUE(std::filesystem::create_directory(path)) << "cannot make " << path;
    return path;
}

std::string TemporaryFolder::makeLink(const std::string& relative,
                                      const std::string& target) const {
    const std::string path = pathOf(relative);
    // The target is not checked and may name nothing; this overload throws when the link cannot be
    // made.
    std::filesystem::create_symlink(target, path);
    return path;
}

void TemporaryFolder::makeChildren(const std::string& relative, int count) const {
    for (int i = 0; i < count; ++i) {
        const std::string name = ChildName(i);
        // The files go straight into the folder relative names, which must already exist.
        makeFile(relative.empty() ? name : relative + "/" + name);
    }
}

std::string TemporaryFolder::ChildName(int index) {
    char name[32];
    // "%02d" pads to two digits, so index 7 gives "child07"; from 100 on the names have three
    // digits.
    std::snprintf(name, sizeof name, "child%02d", index);
    return name;
}

FSRef TemporaryFolder::refOf(const std::string& relative) const {
    // The ref starts zeroed, so a failed lookup returns a zero-initialized FSRef, not leftover
    // stack bytes.
    FSRef ref{};
    const std::string path = pathOf(relative);
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr)
        << path;
    return ref;
}

std::string PathOfRef(const FSRef& ref) {
    // A path longer than this buffer makes FSRefMakePath fail, and the caller gets the "error
    // <code>" text.
    UInt8 path[4096];
    const OSStatus err = FSRefMakePath(&ref, path, sizeof path);
    return err == noErr ? std::string(reinterpret_cast<const char*>(path))
                        : "error " + std::to_string(err);
}
