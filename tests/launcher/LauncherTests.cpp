// The launcher run as users run it: from a real bundle in a temporary folder,
// with the probe program standing in for the application to start.

#include "LaunchSupport.h"
#include "PlistSamples.h"
#include "StringBytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <functional>

namespace {

const std::string bundleName = "Test";
// The Info.plist key whose string names the item the launcher should start.
const std::string launchKey = "ZQLaunchApp";

fs::path contentsOf(const fs::path& bundle) { return bundle / "Contents"; }
fs::path resourcesOf(const fs::path& bundle) { return bundle / "Contents" / "Resources"; }
fs::path executableOf(const fs::path& bundle) { return bundle / "Contents" / "MacOS" / bundleName; }

// XML by default; one case passes binary to check that the other format names the same item.
void writeInfo(const fs::path& bundle, const std::string& launchName,
               PlistFormat format = PlistFormat::xml) {
    WritePlist(contentsOf(bundle) / "Info.plist",
               StringDictionary({{"CFBundleExecutable", bundleName}, {launchKey, launchName}}),
               format);
}

// A binary Info.plist whose launch name is the string `addName` adds: a name no
// writer would put there, as only a binary property list can carry a NUL or a
// lone surrogate inside a string.
void writeBinaryInfo(const fs::path& bundle,
                     const std::function<void(BinaryPlistBuilder&)>& addName) {
    BinaryPlistBuilder b;
    // The dictionary is object root, and the references count on each later call adding the next
    // object: root+1 and root+2 are the keys and root+3 and root+4 their values, so
    // CFBundleExecutable maps to bundleName and the launch key to the single object addName must
    // add.
    const auto root = b.next();
    b.dictionary({root + 1, root + 2}, {root + 3, root + 4});
    b.ascii("CFBundleExecutable");
    b.ascii(launchKey);
    b.ascii(bundleName);
    addName(b);
    WriteFile(contentsOf(bundle) / "Info.plist", b.bytes(root));
}

// A folder that would launch the probe if it were ever taken for an
// application bundle, the probe lying in Contents/<executableFolder>.
void makeProbeBundleIn(const fs::path& folder, const std::string& executableFolder = "MacOS") {
    // An Info.plist naming probe beside a Contents/<executableFolder> holding it gives `folder`
    // the shape of an application bundle.
    fs::create_directories(folder / "Contents" / executableFolder);
    WritePlist(folder / "Contents" / "Info.plist",
               StringDictionary({{"CFBundleExecutable", "probe"}}), PlistFormat::xml);
    CopyProbe(folder / "Contents" / executableFolder / "probe");
}

// A bundle to open and the program that opening it must start.
struct Arranged {
    fs::path opened;
    fs::path started;
};

// A bundle naming Resources/Inner.app, an application bundle whose probe lies
// in Contents/<executableFolder>.
Arranged launchingInnerBundle(const fs::path& folder, const std::string& executableFolder) {
    fs::path bundle = MakeBundle(folder, bundleName);
    writeInfo(bundle, "Inner.app");
    const fs::path inner = resourcesOf(bundle) / "Inner.app";
    makeProbeBundleIn(inner, executableFolder);
    // The opened program is the outer launcher and the started one the inner bundle's probe, so
    // the named .app must be opened as a bundle, not run as a file.
    return Arranged{executableOf(bundle), inner / "Contents" / executableFolder / "probe"};
}

struct Outcome {
    ProgramRun launcher;
    std::optional<pid_t> adopted;
    int adoptedStatus = -1;
    std::map<std::string, std::string> probe;
};

class LauncherTest : public WatchedLaunchTest {
protected:
    // Runs the program, then waits for whatever it left running.
    Outcome open(const fs::path& program) {
        Outcome outcome;
        // RunProgram reaps the launcher itself, so WaitForAdopted sees only what the launcher left
        // running and blocks until that ends.
        outcome.launcher = RunProgram(program, work());
        outcome.adopted = WaitForAdopted(outcome.adoptedStatus);
        // The probe renames its record into place only once it is whole, so an existing marker
        // always holds a finished record.
        if (fs::exists(marker())) {
            outcome.probe = ReadProbeRecord(marker());
        }
        return outcome;
    }
};

struct LaunchedCase {
    const char* what;
    std::function<Arranged(const fs::path& folder)> arrange;
};

TEST_F(LauncherTest, StartsTheNamedItemAndEndsBeforeIt) {
    // The spelling under which several cases store the probe file; the launch name must come out
    // as exactly these bytes.
    const std::string cafe = "caf\xC3\xA9";
    const LaunchedCase cases[] = {
        {"XML Info.plist",
         [](const fs::path& folder) {
             fs::path bundle = MakeBundle(folder, bundleName);
             writeInfo(bundle, "probe");
             CopyProbe(resourcesOf(bundle) / "probe");
             return Arranged{executableOf(bundle), resourcesOf(bundle) / "probe"};
         }},
        {"binary Info.plist",
         [](const fs::path& folder) {
             fs::path bundle = MakeBundle(folder, bundleName);
             writeInfo(bundle, "probe", PlistFormat::binary);
             CopyProbe(resourcesOf(bundle) / "probe");
             return Arranged{executableOf(bundle), resourcesOf(bundle) / "probe"};
         }},
        {"Mac Roman letter beyond ASCII",
         [&](const fs::path& folder) {
             fs::path bundle = MakeBundle(folder, bundleName);
             writeInfo(bundle, cafe);
             CopyProbe(resourcesOf(bundle) / cafe);
             return Arranged{executableOf(bundle), resourcesOf(bundle) / cafe};
         }},
        {"accent written as a combining mark",
         [&](const fs::path& folder) {
             fs::path bundle = MakeBundle(folder, bundleName);
             // This launch name spells the accent as a separate combining character, yet the file
             // carries the `cafe` spelling, so the launcher has to treat both spellings as one
             // name.
             writeInfo(bundle, "cafe\xCC\x81");
             CopyProbe(resourcesOf(bundle) / cafe);
             return Arranged{executableOf(bundle), resourcesOf(bundle) / cafe};
         }},
        {"application bundle folder",
         [](const fs::path& folder) { return launchingInnerBundle(folder, "MacOS"); }},
        {"application bundle folder in the Contents/Linux layout",
         [](const fs::path& folder) { return launchingInnerBundle(folder, "Linux"); }},
        {"XML Info.plist with a UTF-8 byte-order mark",
         [](const fs::path& folder) {
             fs::path bundle = MakeBundle(folder, bundleName);
             writeInfo(bundle, "probe");
             const fs::path info = contentsOf(bundle) / "Info.plist";
             // The byte-order mark goes in front of the written XML; the launcher must read past
             // it rather than reject the file.
             WriteFile(info, "\xEF\xBB\xBF" + ReadFile(info));
             CopyProbe(resourcesOf(bundle) / "probe");
             return Arranged{executableOf(bundle), resourcesOf(bundle) / "probe"};
         }},
        {"XML Info.plist in UTF-16 with a byte-order mark",
         [](const fs::path& folder) {
             fs::path bundle = MakeBundle(folder, bundleName);
             writeInfo(bundle, "probe");
             const std::string xml = ReadFile(contentsOf(bundle) / "Info.plist");
             WriteFile(contentsOf(bundle) / "Info.plist",
                       UTF16WithMark(std::u16string(xml.begin(), xml.end()), std::endian::big));
             CopyProbe(resourcesOf(bundle) / "probe");
             return Arranged{executableOf(bundle), resourcesOf(bundle) / "probe"};
         }},
        {"XML Info.plist declared ISO-8859-1",
         [&](const fs::path& folder) {
             fs::path bundle = MakeBundle(folder, bundleName);
             // The last letter is a single byte here, which reads as that letter only under the
             // declared ISO-8859-1, so the declaration must be honoured to reach the file named
             // `cafe`.
             WriteFile(contentsOf(bundle) / "Info.plist",
                       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist version=\"1.0\">"
                       "<dict><key>" +
                           launchKey + "</key><string>caf\xE9</string></dict></plist>");
             CopyProbe(resourcesOf(bundle) / cafe);
             return Arranged{executableOf(bundle), resourcesOf(bundle) / cafe};
         }},
        {"500 other items sorting first",
         [](const fs::path& folder) {
             fs::path bundle = MakeBundle(folder, bundleName);
             writeInfo(bundle, "zz-probe");
             // Names item-1000 to item-1499 all sort before zz-probe, so the named item is found
             // only by looking past 500 other entries.
             for (int i = 0; i < 500; ++i) {
                 WriteFile(resourcesOf(bundle) / ("item-" + std::to_string(1000 + i)), "");
             }
             CopyProbe(resourcesOf(bundle) / "zz-probe");
             return Arranged{executableOf(bundle), resourcesOf(bundle) / "zz-probe"};
         }},
        {"launcher opened through a symbolic link",
         [](const fs::path& folder) {
             fs::path bundle = MakeBundle(folder, bundleName);
             writeInfo(bundle, "probe");
             CopyProbe(resourcesOf(bundle) / "probe");
             // The started probe must still be the one in the real bundle, so the bundle is found
             // from the link's target, not from the folder holding the shortcut.
             fs::create_symlink(executableOf(bundle), folder / "shortcut");
             return Arranged{folder / "shortcut", resourcesOf(bundle) / "probe"};
         }},
    };
    for (const LaunchedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so no case sees another's files.
        ScratchFolder folder;
        Arranged arranged = c.arrange(folder.path());
        // Removed so that a record left by an earlier case cannot pass for this one.
        fs::remove(marker());

        Outcome outcome = open(arranged.opened);

        EXPECT_TRUE(WIFEXITED(outcome.launcher.status));
        EXPECT_EQ(WEXITSTATUS(outcome.launcher.status), 0);
        EXPECT_EQ(outcome.launcher.output, "");
        EXPECT_EQ(outcome.launcher.errors, "");
        // An ASSERT returns from the whole test, skipping the cases after this one, since without
        // an adopted program the probe checks below mean nothing.
        ASSERT_TRUE(outcome.adopted.has_value()) << "nothing was started";
        EXPECT_TRUE(WIFEXITED(outcome.adoptedStatus) && WEXITSTATUS(outcome.adoptedStatus) == 0);
        auto& probe = outcome.probe;
        EXPECT_EQ(probe["pid"], std::to_string(*outcome.adopted));
        EXPECT_EQ(probe["program"], arranged.started.string());
        // Adopted while it ran: the launcher had ended by then. It may have ended
        // before the probe even asked for its parent.
        EXPECT_EQ(probe["adopted"], "1") << "the probe ended before the launcher";
        // The probe asks for its parent at start; the launcher may already have ended by then,
        // making this process the parent.
        EXPECT_THAT(probe["parent"], ::testing::AnyOf(std::to_string(outcome.launcher.pid),
                                                      std::to_string(getpid())));
        // The launcher must start the probe in a session of its own, and in the work folder the
        // test ran it from.
        EXPECT_EQ(probe["sessionLeader"], "1");
        EXPECT_EQ(probe["cwd"], work().string());
        // RunProgram leaves one extra descriptor open, so only 0, 1 and 2 here means the launcher
        // closed what it inherited.
        EXPECT_EQ(probe["descriptors"], "0,1,2");
    }
}

struct NotLaunchedCase {
    const char* what;
    // Returns the program to run.
    std::function<fs::path(const fs::path& folder)> arrange;
};

// Every case holds a probe that a careless launcher would start.
TEST_F(LauncherTest, EndsQuietlyWithoutLaunching) {
    // Every bundle starts with an executable probe in Resources, so a case shows nothing started
    // only because `edit` made the launch invalid.
    auto bundleWith = [](const fs::path& folder, const std::function<void(const fs::path&)>& edit) {
        fs::path bundle = MakeBundle(folder, bundleName);
        CopyProbe(resourcesOf(bundle) / "probe");
        edit(bundle);
        return executableOf(bundle);
    };
    const NotLaunchedCase cases[] = {
        {"no ZQLaunchApp key",
         [&](const fs::path& folder) {
             return bundleWith(folder, [](const fs::path& bundle) {
                 WritePlist(contentsOf(bundle) / "Info.plist",
                            StringDictionary({{"CFBundleExecutable", bundleName}}),
                            PlistFormat::xml);
             });
         }},
        {"no Info.plist", [&](const fs::path& folder) { return bundleWith(folder, [](auto&) {}); }},
        {"malformed Info.plist",
         [&](const fs::path& folder) {
             return bundleWith(folder, [](const fs::path& bundle) {
                 WriteFile(
                     contentsOf(bundle) / "Info.plist",
                     "<?xml version=\"1.0\"?><plist><dict><key>ZQLaunchApp</key><string>probe");
             });
         }},
        {"number value",
         [&](const fs::path& folder) {
             return bundleWith(folder, [](const fs::path& bundle) {
                 Plist info(plist_new_dict(), &plist_free);
                 // A number, not a string; the file named 7 catches a launcher that would turn the
                 // number into a name.
                 plist_dict_set_item(info.get(), launchKey.c_str(), plist_new_uint(7));
                 WritePlist(contentsOf(bundle) / "Info.plist", info, PlistFormat::xml);
                 CopyProbe(resourcesOf(bundle) / "7");
             });
         }},
        {"256-byte name",
         [&](const fs::path& folder) {
             // No item of that name exists; the launcher must still end with status 0 and no
             // message.
             return bundleWith(
                 folder, [](const fs::path& bundle) { writeInfo(bundle, std::string(256, 'p')); });
         }},
        {"character outside Mac Roman",
         [&](const fs::path& folder) {
             return bundleWith(folder, [](const fs::path& bundle) {
                 writeInfo(bundle, "probe\xE4\xB8\x96");
                 // The file named probe? catches a launcher that would replace the character it
                 // cannot convert with a question mark.
                 CopyProbe(resourcesOf(bundle) / "probe?");
             });
         }},
        {"letter case differs",
         [&](const fs::path& folder) {
             // Only probe exists, so the launcher must not match names regardless of letter case.
             return bundleWith(folder, [](const fs::path& bundle) { writeInfo(bundle, "Probe"); });
         }},
        {"path into a subfolder",
         [&](const fs::path& folder) {
             return bundleWith(folder, [](const fs::path& bundle) {
                 writeInfo(bundle, "sub/probe");
                 fs::create_directory(resourcesOf(bundle) / "sub");
                 CopyProbe(resourcesOf(bundle) / "sub" / "probe");
             });
         }},
        {"the Resources folder itself",
         [&](const fs::path& folder) {
             return bundleWith(folder, [](const fs::path& bundle) {
                 // makeProbeBundleIn turns Resources itself into a bundle shape, so a launcher
                 // that accepts "." as a name would start the probe from it.
                 writeInfo(bundle, ".");
                 makeProbeBundleIn(resourcesOf(bundle));
             });
         }},
        {"the folder above Resources",
         [&](const fs::path& folder) {
             return bundleWith(folder, [](const fs::path& bundle) {
                 // Contents gets its own Contents/MacOS/probe and Info.plist, catching a launcher
                 // that lets ".." climb out of Resources.
                 writeInfo(bundle, "..");
                 makeProbeBundleIn(contentsOf(bundle));
             });
         }},
        {"name holding a NUL",
         [&](const fs::path& folder) {
             return bundleWith(folder, [](const fs::path& bundle) {
                 writeBinaryInfo(bundle, [](BinaryPlistBuilder& b) {
                     // The explicit length keeps the NUL in the string; a launcher stopping at it
                     // would read probe, which exists.
                     b.ascii(std::string("probe\0tail", 10));
                 });
             });
         }},
        {"name holding a lone surrogate",
         [&](const fs::path& folder) {
             return bundleWith(folder, [](const fs::path& bundle) {
                 writeBinaryInfo(bundle, [](BinaryPlistBuilder& b) { b.utf16(u"hel\xD800lo"); });
                 // The file named hello catches a launcher that drops the lone surrogate and keeps
                 // the rest.
                 CopyProbe(resourcesOf(bundle) / "hello");
             });
         }},
        {"item not executable",
         [&](const fs::path& folder) {
             return bundleWith(folder, [](const fs::path& bundle) {
                 writeInfo(bundle, "probe");
                 // Mode 0600 leaves the item present and readable but not executable.
                 fs::permissions(resourcesOf(bundle) / "probe",
                                 fs::perms::owner_read | fs::perms::owner_write);
             });
         }},
        {"no Resources folder",
         [&](const fs::path& folder) {
             return bundleWith(folder, [](const fs::path& bundle) {
                 writeInfo(bundle, "probe");
                 // The renamed folder still holds the probe, but not where the launcher looks.
                 fs::rename(resourcesOf(bundle), contentsOf(bundle) / "Elsewhere");
             });
         }},
        {"launcher outside any bundle",
         [](const fs::path& folder) {
             // Everything a bundle would hold, beside the launcher instead of around it.
             CopyLauncher(folder / bundleName);
             // An Info.plist and Resources both beside the launcher and in a Contents folder
             // beside it, none of which may count, since the launcher lies in no Contents/MacOS.
             WritePlist(folder / "Info.plist", StringDictionary({{launchKey, "probe"}}),
                        PlistFormat::xml);
             fs::create_directory(folder / "Resources");
             CopyProbe(folder / "Resources" / "probe");
             fs::create_directories(folder / "Contents" / "Resources");
             WritePlist(folder / "Contents" / "Info.plist",
                        StringDictionary({{launchKey, "probe"}}), PlistFormat::xml);
             CopyProbe(folder / "Contents" / "Resources" / "probe");
             return folder / bundleName;
         }},
    };
    for (const NotLaunchedCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        fs::path program = c.arrange(folder.path());

        Outcome outcome = open(program);

        EXPECT_TRUE(WIFEXITED(outcome.launcher.status));
        EXPECT_EQ(WEXITSTATUS(outcome.launcher.status), 0);
        EXPECT_EQ(outcome.launcher.output, "");
        EXPECT_EQ(outcome.launcher.errors, "");
        // Nothing left to adopt is the only sign that the probe never started; the launcher's own
        // exit is checked as well, since it must end quietly.
        EXPECT_FALSE(outcome.adopted.has_value()) << "something was started";
    }
}

TEST_F(LauncherTest, FileErrorEndsWithOneLineAndFailureStatus) {
    fs::path bundle = MakeBundle(temp.path(), bundleName);
    writeInfo(bundle, "probe");
    // Resources is found but cannot be listed.
    fs::remove(resourcesOf(bundle));
    WriteFile(resourcesOf(bundle), "");

    Outcome outcome = open(executableOf(bundle));

    ASSERT_TRUE(WIFEXITED(outcome.launcher.status)) << "killed by a signal, not ended";
    EXPECT_NE(WEXITSTATUS(outcome.launcher.status), 0);
    // Exactly one line on standard error, naming the launcher and the call that failed.
    EXPECT_EQ(outcome.launcher.errors,
              "launcher: aFolderItem.getChildCount(): Creating a file iterator failed.\n");
    EXPECT_EQ(outcome.launcher.output, "");
    EXPECT_FALSE(outcome.adopted.has_value());
}

// The Info.plist naming the probe, with `passes` as ZQLaunchPassesArguments
// (none when null).
void writeInfoPassing(const fs::path& bundle, plist_t passes) {
    Plist info = StringDictionary({{"CFBundleExecutable", bundleName}, {launchKey, "probe"}});
    if (passes != nullptr) {
        // The dictionary takes ownership of `passes`, so each node may be handed in only once.
        plist_dict_set_item(info.get(), "ZQLaunchPassesArguments", passes);
    }
    WritePlist(contentsOf(bundle) / "Info.plist", info, PlistFormat::xml);
}

class LauncherArgumentsTest : public LauncherTest {
protected:
    // Opens a bundle whose key is `passes` with `arguments`; the probe's.
    std::vector<std::string> argumentsHandedOn(plist_t passes,
                                               const std::vector<std::string>& arguments) {
        ScratchFolder folder;
        fs::path bundle = MakeBundle(folder.path(), bundleName);
        writeInfoPassing(bundle, passes);
        CopyProbe(resourcesOf(bundle) / "probe");
        // Removed because every call writes the same marker of this test.
        fs::remove(marker());

        ProgramRun run = RunProgram(executableOf(bundle), work(), arguments);
        int status = -1;
        std::optional<pid_t> adopted = WaitForAdopted(status);

        // A raw status of 0 is a normal exit with code 0.
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output + run.errors, "");
        EXPECT_TRUE(adopted.has_value()) << "nothing was started";
        auto record = ReadProbeRecord(marker());
        EXPECT_EQ(record["program"], (resourcesOf(bundle) / "probe").string());
        // Otherwise launched as always.
        EXPECT_EQ(record["sessionLeader"], "1");
        EXPECT_EQ(record["cwd"], work().string());
        EXPECT_EQ(record["descriptors"], "0,1,2");
        // What the probe recorded, in order; the launcher's path as argument 0 is not among them.
        return ProbeArguments(record);
    }
};

TEST_F(LauncherArgumentsTest, IgnoresItsArgumentsUnlessTheBundleAsks) {
    // Only boolean true turns passing on: false, the string "true" and the number 1 must all hand
    // nothing on. Each node is consumed by one call of writeInfoPassing.
    const struct {
        const char* what;
        plist_t passes;
    } cases[] = {
        {"no key", nullptr},
        {"key false", plist_new_bool(0)},
        {"key the string true", plist_new_string("true")},
        {"key the number 1", plist_new_uint(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Arguments of the kinds a launcher might be handed: an option, a process serial number
        // option and a file URL.
        EXPECT_EQ(argumentsHandedOn(c.passes, {"--help", "-psn_0_1234", "file:///tmp/x"}),
                  std::vector<std::string>{});
    }
}

std::string hostName() {
    // Starts empty, so a failed gethostname gives "".
    char name[256] = "";
    gethostname(name, sizeof name);
    return name;
}

TEST_F(LauncherArgumentsTest, HandsItsArgumentsInOrderWithLocalFileURLsAsPaths) {
    // A path with several multibyte UTF-8 characters and a space, handed on unchanged.
    const std::string nonASCII = "/tmp/Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC \xE4\xB8\x96.txt";
    const struct {
        std::string argument;
        std::string handedOn;
    } cases[] = {
        {"/tmp/with spaces/a b.txt", "/tmp/with spaces/a b.txt"},
        {"/tmp/it's \"quoted\".txt", "/tmp/it's \"quoted\".txt"},
        {"/tmp/100%25 $HOME `x`.txt", "/tmp/100%25 $HOME `x`.txt"},
        {nonASCII, nonASCII},
        {"relative name.txt", "relative name.txt"},
        {"", ""},
        {"--option", "--option"},
        {"file:///tmp/a%20b%25%24%22%27.txt", "/tmp/a b%$\"'.txt"},
        {"file:///tmp/Gr%C3%BC%C3%9F", "/tmp/Gr\xC3\xBC\xC3\x9F"},
        {"FILE:///tmp/x", "/tmp/x"},
        {"file://localhost/tmp/x", "/tmp/x"},
        {"file://" + hostName() + "/tmp/x", "/tmp/x"},
        {"file:/tmp/x", "/tmp/x"},
        {"file://elsewhere.example/tmp/x", "file://elsewhere.example/tmp/x"},
        {"file:///tmp/x?query", "file:///tmp/x?query"},
        {"file:///tmp/bad%2", "file:///tmp/bad%2"},
        {"file:///tmp/bad%zz", "file:///tmp/bad%zz"},
        {"file:///tmp/nul%00", "file:///tmp/nul%00"},
        {"file:///tmp/a%2Fb", "file:///tmp/a%2Fb"},
        {"file:///tmp/a%2fb%20c", "file:///tmp/a%2fb%20c"},
        {"file:relative", "file:relative"},
        {"myscheme://x?y", "myscheme://x?y"},
        {"https://example.org/a%20b", "https://example.org/a%20b"},
    };
    // All cases run as one launch, so the expected vector also checks that the order is kept.
    std::vector<std::string> arguments, expected;
    for (const auto& c : cases) {
        arguments.push_back(c.argument);
        expected.push_back(c.handedOn);
    }
    EXPECT_EQ(argumentsHandedOn(plist_new_bool(1), arguments), expected);
}

} // namespace
