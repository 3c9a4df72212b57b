// The launcher opened from bundles built to hurt it: huge, deep or cyclic
// Info.plists, items that are FIFOs or devices, a linked or crowded Resources
// folder. Each run must end by itself (the harness kills it after a while and
// fails the test), with status 0, and start the probe exactly when the bundle
// names it.
#include "LaunchSupport.h"
#include "PlistSamples.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace {

const std::string bundleName = "Hostile";
const std::string launchKey = "ZQLaunchApp";

// A plain XML Info.plist naming `launched`, with `more` inside its dictionary.
std::string xmlInfo(const std::string& more = "", const std::string& launched = "probe") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleExecutable</key><string>" +
           bundleName + "</string><key>" + launchKey + "</key><string>" + launched + "</string>" +
           more + "</dict></plist>\n";
}

// A binary Info.plist whose root dictionary names the probe and also holds an
// array that holds the root dictionary again.
std::string cyclicBinaryInfo() {
    BinaryPlistBuilder b;
    const auto root = b.next();
    b.dictionary({root + 1, root + 2}, {root + 3, root + 4});
    b.ascii(launchKey);
    b.ascii("Loop");
    b.ascii("probe");
    b.array({root});
    return b.bytes(root);
}

using HostileBundle = WatchedLaunchTest;

struct HostileCase {
    const char* what;
    /// Arranges the bundle's Contents folder (Info.plist, Resources); answers the
    /// program that must be started, or an empty path when nothing may be.
    std::function<fs::path(const fs::path& contents)> arrange;
};

fs::path resourcesIn(const fs::path& contents) { return contents / "Resources"; }

// The launched item is Resources/Inner.app, an application bundle whose
// executable is the probe; answers the inner bundle's Contents folder, where the
// case puts its Info.plist.
fs::path innerBundleIn(const fs::path& contents) {
    WriteFile(contents / "Info.plist", xmlInfo("", "Inner.app"));
    const fs::path inner = resourcesIn(contents) / "Inner.app" / "Contents";
    fs::create_directories(inner / "MacOS");
    CopyProbe(inner / "MacOS" / "probe");
    return inner;
}

const std::string innerInfoStart = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                   "<key>CFBundleExecutable</key><string>probe</string>";

fs::path probeNamedInXml(const fs::path& contents) {
    WriteFile(contents / "Info.plist", xmlInfo());
    CopyProbe(resourcesIn(contents) / "probe");
    return resourcesIn(contents) / "probe";
}

} // namespace

TEST_F(HostileBundle, EndsWithStatusZeroAndStartsOnlyWhatItNames) {
    const HostileCase cases[] = {
        {"Info.plist of 100 MiB",
         [](const fs::path& contents) {
             // Well-formed, so a reader that took it whole would launch the probe.
             std::ofstream info(contents / "Info.plist", std::ios::binary);
             const std::string start = xmlInfo("<!--");
             info << start;
             const std::string padding(1 << 20, ' ');
             for (int mib = 0; mib < 100; ++mib) {
                 info << padding;
             }
             info << "--></dict></plist>\n";
             CopyProbe(resourcesIn(contents) / "probe");
             return fs::path();
         }},
        {"Info.plist nested 100000 deep",
         [](const fs::path& contents) {
             WriteFile(contents / "Info.plist",
                       xmlInfo("<key>Deep</key>" + NestedXmlArrays(100000)));
             CopyProbe(resourcesIn(contents) / "probe");
             return fs::path();
         }},
        {"binary Info.plist whose objects hold each other",
         [](const fs::path& contents) {
             WriteFile(contents / "Info.plist", cyclicBinaryInfo());
             CopyProbe(resourcesIn(contents) / "probe");
             return fs::path();
         }},
        {"Info.plist that is a FIFO",
         [](const fs::path& contents) {
             EXPECT_EQ(mkfifo((contents / "Info.plist").c_str(), 0600), 0);
             CopyProbe(resourcesIn(contents) / "probe");
             return fs::path();
         }},
        {"Info.plist that is a link to a device",
         [](const fs::path& contents) {
             fs::create_symlink("/dev/zero", contents / "Info.plist");
             CopyProbe(resourcesIn(contents) / "probe");
             return fs::path();
         }},
        {"launched bundle whose Info.plist is a FIFO",
         [](const fs::path& contents) {
             EXPECT_EQ(mkfifo((innerBundleIn(contents) / "Info.plist").c_str(), 0600), 0);
             return fs::path();
         }},
        {"launched bundle whose Info.plist is nested 200000 deep",
         [](const fs::path& contents) {
             WriteFile(innerBundleIn(contents) / "Info.plist", innerInfoStart + "<key>Deep</key>" +
                                                                   NestedXmlArrays(200000) +
                                                                   "</dict></plist>");
             return fs::path();
         }},
        {"launched bundle, for comparison",
         [](const fs::path& contents) {
             const fs::path inner = innerBundleIn(contents);
             WriteFile(inner / "Info.plist", innerInfoStart + "</dict></plist>");
             return inner / "MacOS" / "probe";
         }},
        {"item that is a FIFO",
         [](const fs::path& contents) {
             WriteFile(contents / "Info.plist", xmlInfo());
             EXPECT_EQ(mkfifo((resourcesIn(contents) / "probe").c_str(), 0700), 0);
             return fs::path();
         }},
        {"item that is a device",
         [](const fs::path& contents) {
             WriteFile(contents / "Info.plist", xmlInfo());
             // The null device's numbers; making a device node takes root, as here.
             EXPECT_EQ(
                 mknod((resourcesIn(contents) / "probe").c_str(), S_IFCHR | 0700, makedev(1, 3)),
                 0);
             return fs::path();
         }},
        {"Resources that is a link to a folder outside the bundle",
         [](const fs::path& contents) {
             // Followed, as the bundle services resolve every path they hand out.
             const fs::path elsewhere = contents.parent_path().parent_path() / "Elsewhere";
             fs::create_directory(elsewhere);
             fs::remove(resourcesIn(contents));
             fs::create_directory_symlink(elsewhere, resourcesIn(contents));
             WriteFile(contents / "Info.plist", xmlInfo());
             CopyProbe(elsewhere / "probe");
             return elsewhere / "probe";
         }},
        {"Resources of 10000 entries, the item last",
         [](const fs::path& contents) {
             for (int i = 0; i < 9999; ++i) {
                 char name[16];
                 std::snprintf(name, sizeof name, "entry%05d", i);
                 std::ofstream(resourcesIn(contents) / name);
             }
             // Last by name: every candidate before it is fetched and compared,
             // the folder recounted and listed again before each of them.
             WriteFile(contents / "Info.plist",
                       "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>" + launchKey +
                           "</key><string>zz-probe</string></dict></plist>");
             CopyProbe(resourcesIn(contents) / "zz-probe");
             return resourcesIn(contents) / "zz-probe";
         }},
        {"an ordinary bundle, for comparison", probeNamedInXml},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const fs::path bundle = MakeBundle(folder.path(), bundleName);
        const fs::path started = c.arrange(bundle / "Contents");
        fs::remove(marker());

        const ProgramRun run = RunProgram(bundle / "Contents" / "MacOS" / bundleName, work(), {},
                                          std::chrono::seconds(60));
        int adoptedStatus = -1;
        const std::optional<pid_t> adopted = WaitForAdopted(adoptedStatus);

        ASSERT_FALSE(run.killed) << "the launcher did not end by itself";
        ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.errors;
        EXPECT_EQ(run.output + run.errors, "");
        if (started.empty()) {
            EXPECT_FALSE(adopted.has_value()) << "something was started";
        } else {
            ASSERT_TRUE(adopted.has_value()) << "nothing was started";
            EXPECT_EQ(ReadProbeRecord(marker())["program"], started.string());
        }
    }
}
