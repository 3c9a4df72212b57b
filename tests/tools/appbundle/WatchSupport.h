// Shared by the watcher's tests: a watcher process over a scratch folder, and
// bundles dropped into it as users drop them.
#pragma once

#include "AppbundleSupport.h"

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

/// Whether `condition` became true within `patience`, looked at every few
/// milliseconds. The patience only keeps a broken watcher from hanging a test.
bool Eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds patience = std::chrono::seconds(30));

/// How often `text` occurs in `in`.
std::size_t Occurrences(const std::string& in, const std::string& text);

class WatchTest : public AppbundleTest {
protected:
    void SetUp() override;
    void TearDown() override;

    fs::path folder() const { return temp.path() / "Applications"; }
    fs::path stage() const { return temp.path() / "stage"; }

    /// Starts `appbundle watch` with a short quiet period over `folders` (none:
    /// the default), and waits until it watches or waits for each of them.
    void startWatcher(const std::vector<std::string>& folders,
                      std::chrono::milliseconds quietPeriod = std::chrono::milliseconds(200));
    /// The watcher over folder().
    void startWatcher() { startWatcher({folder().string()}); }
    /// Ends the watcher with `signal` and answers what it wrote.
    ProgramRun stopWatcher(int signal = SIGTERM);
    /// What the running watcher wrote on standard output so far.
    std::string outputSoFar() const;

    /// Name.app in stage(), made by mkbundle with the identifier and options.
    fs::path stagedBundle(const std::string& name, const std::string& identifier,
                          const std::vector<std::string>& options = {}) const;
    /// A copy of `bundle` at `copy` whose Info.plist says `values` instead.
    void copyBundle(const fs::path& bundle, const fs::path& copy,
                    const std::map<std::string, std::string>& values = {}) const;
    /// Sets `values` in the bundle's Info.plist.
    void editInfoPlist(const fs::path& bundle,
                       const std::map<std::string, std::string>& values) const;

    fs::path manifest(const std::string& identifier) const {
        return data() / "applications" / (identifier + ".appbundle");
    }
    /// The bundle the manifest of `identifier` names; empty when there is none.
    std::string registeredPath(const std::string& identifier) const;
    /// Waits until `identifier` is registered from `bundle`.
    bool registeredFrom(const std::string& identifier, const fs::path& bundle) const;
    /// Waits until `identifier` is no longer registered.
    bool unregistered(const std::string& identifier) const;

    StartedProgram watcher;
};
