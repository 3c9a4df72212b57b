// Loading a plug-in bundle's executable and finding its functions, with the
// built mathplugin module copied into bundles of every shape.
#include "CoreFoundation/CoreFoundation.h"

#include "AllocationFaults.h"
#include "PlistSamples.h"
#include "Released.h"
#include "ScratchFolder.h"
#include "StringBytes.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

using OnePlusFunction = std::int32_t(std::int32_t);

// The name is put into the entry as given, so cases can also pass paths and check that they are
// refused.
std::string executableEntry(const std::string& name) {
    return XmlStringEntry("CFBundleExecutable", name);
}

// The folders are created first because copy_file does not create them. copy_file also fails if
// the target exists, which is one reason makeContents clears the bundle before each case.
void copyModule(const fs::path& path) {
    fs::create_directories(path.parent_path());
    fs::copy_file(MATHPLUGIN_MODULE, path);
}

// Writes Contents/Info.plist as an XML plist whose dict holds the given entries.
void writeInfo(const fs::path& contents, const std::string& entries) {
    WriteFile(contents / "Info.plist", XmlPlist(entries));
}

// Holds one Plug.bundle inside a scratch folder. Each case rebuilds it through makeContents, so
// files left by one case cannot change the next.
class PlugInBundle : public ::testing::Test {
protected:
    /// Plug.bundle with an empty Contents folder; answers Contents.
    fs::path makeContents() const {
        // Removing the whole bundle first means every case starts from an empty Contents.
        fs::remove_all(bundle());
        fs::create_directories(bundle() / "Contents");
        return bundle() / "Contents";
    }
    fs::path bundle() const { return scratch.path() / "Plug.bundle"; }
    /// A new bundle object for Plug.bundle; the caller releases it.
    CFBundleRef open() const {
        const std::string path = bundle().string();
        // The length is passed explicitly, so no terminating NUL is needed, and the final true
        // marks the path as a folder. The URL is released on leaving, after CFBundleCreate has
        // been handed it.
        const Released url(CFURLCreateFromFileSystemRepresentation(
            kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.data()),
            static_cast<CFIndex>(path.size()), true));
        return CFBundleCreate(kCFAllocatorDefault, static_cast<CFURLRef>(url.object));
    }

    ScratchFolder scratch;
};

// arrange fills Contents with one layout, and loads says whether CFBundleLoadExecutable must
// succeed for it.
struct ShapeCase {
    const char* what;
    std::function<void(const fs::path& contents)> arrange;
    bool loads;
};

// Whether a module of this path is loaded in the process at all.
bool isLoaded(const fs::path& module) {
    // RTLD_NOLOAD loads nothing new and answers a handle only if the module is already in the
    // process. That handle raises the reference count, which is why it is closed again at once.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) {
        dlclose(handle);
    }
    return handle != nullptr;
}

} // namespace

TEST_F(PlugInBundle, LoadsOnlyTheExecutableItsInfoPlistOrItsNameGives) {
    const ShapeCase cases[] = {
        {"CFBundleExecutable in MacOS",
         [](const fs::path& contents) {
             writeInfo(contents, executableEntry("Module"));
             copyModule(contents / "MacOS" / "Module");
         },
         true},
        {"CFBundleExecutable in Linux",
         [](const fs::path& contents) {
             writeInfo(contents, executableEntry("Module"));
             copyModule(contents / "Linux" / "Module");
         },
         true},
        {"no Info.plist: the bundle's name",
         [](const fs::path& contents) { copyModule(contents / "MacOS" / "Plug"); }, true},
        {"no CFBundleExecutable: the bundle's name",
         [](const fs::path& contents) {
             writeInfo(contents, XmlStringEntry("CFBundleIdentifier", "org.example.plug"));
             copyModule(contents / "MacOS" / "Plug");
         },
         true},
        {"Info.plist that is a FIFO: the bundle's name",
         [](const fs::path& contents) {
             // An Info.plist that is a FIFO must be read without blocking. The bundle then falls
             // back to its own name.
             ASSERT_EQ(mkfifo((contents / "Info.plist").c_str(), 0600), 0);
             copyModule(contents / "MacOS" / "Plug");
         },
         true},
        {"executable missing",
         [](const fs::path& contents) { writeInfo(contents, executableEntry("Module")); }, false},
        {"executable named as a path",
         [](const fs::path& contents) {
             // A name containing a path is refused even though a module really exists where it
             // points.
             writeInfo(contents, executableEntry("../Module"));
             copyModule(contents / "Module");
         },
         false},
        {"executable that is no module",
         [](const fs::path& contents) {
             writeInfo(contents, executableEntry("Module"));
             fs::create_directories(contents / "MacOS");
             WriteFile(contents / "MacOS" / "Module", "not a module\n");
         },
         false},
        {"executable that is a FIFO",
         [](const fs::path& contents) {
             writeInfo(contents, executableEntry("Module"));
             fs::create_directories(contents / "MacOS");
             // A FIFO named as the executable must be refused rather than block on open.
             ASSERT_EQ(mkfifo((contents / "MacOS" / "Module").c_str(), 0700), 0);
         },
         false},
        {"executable that is a folder",
         [](const fs::path& contents) {
             writeInfo(contents, executableEntry("Module"));
             fs::create_directories(contents / "MacOS" / "Module");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // makeContents runs before arrange, so arrange always fills an empty Contents.
        c.arrange(makeContents());
        CFBundleRef plugIn = open();
        // The owner releases the bundle at the end of each round, and also when an ASSERT leaves
        // the test early.
        const Released owner(plugIn);
        ASSERT_NE(plugIn, nullptr);

        EXPECT_EQ(CFBundleLoadExecutable(plugIn), c.loads);
        // The lookup is made even when loading failed, and in that case it must answer null.
        auto* onePlus = reinterpret_cast<OnePlusFunction*>(
            CFBundleGetFunctionPointerForName(plugIn, CFSTR("OnePlus")));
        // The module has no TwoPlus, so this lookup must be null in every case.
        EXPECT_EQ(CFBundleGetFunctionPointerForName(plugIn, CFSTR("TwoPlus")), nullptr);
        if (c.loads) {
            ASSERT_NE(onePlus, nullptr);
            // Since 41 + 1 is 42, getting 42 shows the pointer reaches the module's real function.
            EXPECT_EQ(onePlus(41), 42);
        } else {
            EXPECT_EQ(onePlus, nullptr);
        }
    }
}

TEST_F(PlugInBundle, ExecutableURLStaysInsideTheBundle) {
    // Only a file is needed at each path, because the URL check never loads it.
    const auto file = [](const fs::path& path) {
        fs::create_directories(path.parent_path());
        WriteFile(path, "#!/bin/sh\n");
    };
    const struct {
        const char* what;
        std::function<void(const fs::path&)> arrange;
        const char* executable; // relative to Contents; empty: none
    } cases[] = {
        {"in MacOS",
         [&](const fs::path& contents) {
             writeInfo(contents, executableEntry("Module"));
             file(contents / "MacOS/Module");
             // With a module in both MacOS and Linux, the MacOS one is expected.
             file(contents / "Linux/Module");
         },
         "MacOS/Module"},
        {"in Linux only",
         [&](const fs::path& contents) {
             writeInfo(contents, executableEntry("Module"));
             file(contents / "Linux/Module");
         },
         "Linux/Module"},
        {"no key: the bundle's name",
         [&](const fs::path& contents) { file(contents / "MacOS/Plug"); }, "MacOS/Plug"},
        {"missing",
         [&](const fs::path& contents) { writeInfo(contents, executableEntry("Module")); }, ""},
        {"an absolute path",
         [&](const fs::path& contents) {
             // A key that is present but unusable gives no URL at all. The name fallback is not
             // tried, even though MacOS/Plug exists.
             writeInfo(contents, executableEntry("/usr/bin/true"));
             file(contents / "MacOS/Plug");
         },
         ""},
        {"a path climbing out",
         [&](const fs::path& contents) {
             writeInfo(contents, executableEntry("../../../usr/bin/true"));
             file(contents / "MacOS/Plug");
         },
         ""},
        {"not a string",
         [&](const fs::path& contents) {
             writeInfo(contents, "<key>CFBundleExecutable</key><integer>1</integer>");
             file(contents / "MacOS/Plug");
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path contents = makeContents();
        c.arrange(contents);
        CFBundleRef plugIn = open();
        const Released owner(plugIn);
        CFURLRef url = CFBundleCopyExecutableURL(plugIn);
        std::string path;
        if (url != nullptr) {
            // If the path does not fit in the 4096 bytes, the conversion fails and so does the
            // ASSERT.
            UInt8 buffer[4096];
            ASSERT_TRUE(CFURLGetFileSystemRepresentation(url, true, buffer, sizeof buffer));
            path = reinterpret_cast<const char*>(buffer);
            CFRelease(url);
        }
        // An empty executable means no URL is expected. Otherwise the expected path is Contents
        // joined with the relative path, for example contents / "Linux/Module".
        const std::string expected =
            *c.executable == '\0' ? "" : (contents / c.executable).string();
        EXPECT_EQ(path, expected);
    }
    // A null bundle must give a null URL.
    EXPECT_EQ(CFBundleCopyExecutableURL(nullptr), nullptr);
}

TEST_F(PlugInBundle, AnswersNullForWhatIsNoBundleOrNoName) {
    // The executable is found by the bundle's name, so only the bad arguments below can make these
    // calls fail.
    copyModule(makeContents() / "MacOS" / "Plug");
    CFBundleRef plugIn = open();
    const Released owner(plugIn);
    ASSERT_NE(plugIn, nullptr);

    EXPECT_FALSE(CFBundleLoadExecutable(nullptr));
    EXPECT_EQ(CFBundleGetFunctionPointerForName(nullptr, CFSTR("OnePlus")), nullptr);
    EXPECT_EQ(CFBundleGetFunctionPointerForName(plugIn, nullptr), nullptr);
    // An empty name finds nothing, even though the module itself would load.
    EXPECT_EQ(CFBundleGetFunctionPointerForName(plugIn, CFSTR("")), nullptr);
    // A string passed where a bundle belongs is told apart by its type.
    EXPECT_FALSE(CFBundleLoadExecutable(
        reinterpret_cast<CFBundleRef>(const_cast<__CFString*>(CFSTR("OnePlus")))));
    // Unloading null must simply return.
    CFBundleUnloadExecutable(nullptr);
}

TEST_F(PlugInBundle, UnloadingOrReleasingTakesTheModuleOut) {
    // The name Plug matches Plug.bundle, so this module is found without any Info.plist.
    const fs::path module = makeContents() / "MacOS" / "Plug";
    copyModule(module);
    CFBundleRef plugIn = open();
    ASSERT_NE(plugIn, nullptr);

    ASSERT_TRUE(CFBundleLoadExecutable(plugIn));
    EXPECT_TRUE(isLoaded(module));
    CFBundleUnloadExecutable(plugIn);
    // After unloading, the bundle's reference to the module must be gone from the process.
    EXPECT_FALSE(isLoaded(module));
    // A pointer asked for loads it again.
    EXPECT_NE(CFBundleGetFunctionPointerForName(plugIn, CFSTR("OnePlus")), nullptr);
    EXPECT_TRUE(isLoaded(module));
    // Releasing the bundle must also take out the module it loaded again.
    CFRelease(plugIn);
    EXPECT_FALSE(isLoaded(module));
}

TEST_F(PlugInBundle, CallsAnswerWithoutThrowingWhenMemoryRunsOut) {
    const fs::path contents = makeContents();
    // In UTF-16, so that the conversion runs out of memory too.
    WriteFile(contents / "Info.plist",
              UTF16WithMark(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist><dict>"
                            u"<key>CFBundleIdentifier</key><string>org.example.plug</string>"
                            u"</dict></plist>",
                            std::endian::little));
    copyModule(contents / "MacOS" / "Plug");
    const std::string path = bundle().string();
    CFStringRef onePlus = CFSTR("OnePlus");
    // The host's calls, with each allocation failing in turn, until none fails.
    struct Found {
        void* function;
        CFStringRef identifier;
    };
    // The first lambda gives each round fresh results, the second makes the calls, and the third
    // checks them. Its failed argument tells whether an allocation failed in that round.
    StepThroughAllocationFailures(
        [] {
            return Found{nullptr, nullptr};
        },
        [&](Found& found) {
            // Each call is fed whatever the one before answered, which may be null after a failed
            // allocation. Even so, nothing may throw.
            EXPECT_NO_THROW({
                CFURLRef url = CFURLCreateFromFileSystemRepresentation(
                    kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.data()),
                    static_cast<CFIndex>(path.size()), true);
                CFBundleRef plugIn = CFBundleCreate(kCFAllocatorDefault, url);
                found.identifier = CFBundleGetIdentifier(plugIn);
                found.function = CFBundleGetFunctionPointerForName(plugIn, onePlus);
                CFRelease(plugIn);
                CFRelease(url);
            });
        },
        [](const Found& found, bool failed) {
            // Only a round without any failure must find both the identifier and the function. A
            // failed round may answer null for either.
            if (!failed) {
                EXPECT_NE(found.identifier, nullptr);
                EXPECT_NE(found.function, nullptr);
            }
        });
}
