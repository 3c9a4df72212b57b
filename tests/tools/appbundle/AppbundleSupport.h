// Shared by the appbundle tests: a scratch data folder, bundles made with
// mkbundle around the probe, icon images, and the tool run as users run it.
#pragma once

#include "LaunchSupport.h"

#include <map>
#include <set>
#include <string>
#include <vector>

/// A square PNG image of `side` pixels.
std::string PngImage(unsigned side);
/// The side of the square PNG file at `path`; 0 when it is none.
unsigned PngSide(const fs::path& path);
/// An .icns file of the given entries (type, data), in that order.
std::string IcnsFile(const std::vector<std::pair<std::string, std::string>>& entries);

/// Every path under `folder`, relative, with a "/" after folders.
std::set<std::string> TreeOf(const fs::path& folder);

/// The value of `key` in the entry at `path`; empty when it has none.
std::string EntryValue(const fs::path& path, const std::string& key);

/// The value of `key` in the bundle's Info.plist replaced by `value`, which it
/// takes; a failure of the test when there is no Info.plist to read.
void SetInfoValue(const fs::path& bundle, const std::string& key, plist_t value);

/// The status a program ended with (as waitpid gave it), as a word for messages.
int ExitStatus(const ProgramRun& run);

/// Runs appbundle, its data folder in the scratch folder, its standard input
/// closed. The probe records itself when a bundle's item starts.
class AppbundleTest : public WatchedLaunchTest {
protected:
    void SetUp() override;

    fs::path data() const { return temp.path() / "data"; }
    fs::path entry(const std::string& identifier) const {
        return data() / "applications" / (identifier + ".desktop");
    }

    ProgramRun appbundle(const std::vector<std::string>& arguments,
                         const std::string& prefix = "") const;
    /// A prefix for appbundle that mounts `system` over /usr/local/share in a
    /// mount namespace of the run's own, so that the machine's own folder is
    /// never touched; empty when this machine permits no such namespace.
    std::string overSystemShare(const fs::path& system) const;
    /// Name.app in `folder`, made by mkbundle with `options`, starting the probe.
    fs::path makeBundle(const fs::path& folder, const std::string& name,
                        const std::vector<std::string>& options = {}) const;
    /// As makeBundle, with the bundle identifier `identifier` before `options`.
    fs::path makeIdentifiedBundle(const fs::path& folder, const std::string& name,
                                  const std::string& identifier,
                                  const std::vector<std::string>& options = {}) const;
    /// What a program that may start a bundle did: its run, and the probe's
    /// record (empty when the probe did not start).
    struct StartingRun {
        ProgramRun run;
        std::map<std::string, std::string> record;
    };
    /// Runs `program` and waits until whatever it started has ended.
    StartingRun runStarting(const fs::path& program,
                            const std::vector<std::string>& arguments) const;
    /// Runs `gio launch` on the entry and waits until whatever it started has
    /// ended: true when the probe ran.
    bool launchEntry(const fs::path& entryPath, std::string* ranAs = nullptr) const;
    /// desktop-file-validate's complaints about the entry; empty when it passes.
    std::string validate(const fs::path& entryPath) const;
};

/// An appbundle test whose desktop reads the system's MIME database and
/// nothing else of the machine's: the user's and the system's settings are
/// folders in the scratch folder, and the desktop is GNOME.
class DesktopTest : public AppbundleTest {
protected:
    void SetUp() override;
    void TearDown() override;

    fs::path mimeApps() const { return temp.path() / "config/mimeapps.list"; }
};
