/*
 * Runs `appbundle watch` as a child process for tests, and judges from outside what it did. A test
 * starts the watcher first, because outputSoFar, stopWatcher, registeredFrom and unregistered all
 * read the child's output or signal its pid. Every wait is a poll through Eventually. The output
 * is always reread from its first byte. A registration counts only when three things agree: the
 * output line, the manifest's "bundle " line and the entry. TearDown sends SIGKILL whenever the
 * pid is nonzero.
 */
#include "WatchSupport.h"

#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr auto lookEvery = std::chrono::milliseconds(10);

// pread reads at an explicit offset, so the FILE's own position is neither used nor moved. The
// loop stops at end of file (0) or on an error (negative), and keeps whatever was read before
// either.
std::string readFromStart(FILE* file) {
    std::string contents;
    char chunk[4096];
    off_t offset = 0;
    ssize_t got = 0;
    while ((got = pread(fileno(file), chunk, sizeof chunk, offset)) > 0) {
        contents.append(chunk, static_cast<std::size_t>(got));
        offset += got;
    }
    return contents;
}

} // namespace

// The condition is looked at before the deadline, so it is evaluated at least once even with zero
// patience. It returns true at once, without sleeping, when the condition already holds.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(lookEvery);
    }
    return true;
}

// The next search starts one past the previous match, so overlapping matches count: "aa" occurs
// twice in "aaa". An empty `text` counts every position, e.g. 4 in "abc".
std::size_t Occurrences(const std::string& in, const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = in.find(text); at != std::string::npos; at = in.find(text, at + 1)) {
        ++count;
    }
    return count;
}

void WatchTest::SetUp() {
    AppbundleTest::SetUp();
    // stagedBundle writes its bundles into this folder.
    fs::create_directories(stage());
}

void WatchTest::TearDown() {
    if (watcher.pid != 0) {
        stopWatcher(SIGKILL);
    }
}

void WatchTest::startWatcher(const std::vector<std::string>& folders,
                             std::chrono::milliseconds quietPeriod) {
    // The quiet period goes on the command line as a bare count, e.g. 200 ms becomes
    // "--quiet-period 200".
    std::vector<std::string> arguments{"watch", "--quiet-period",
                                       std::to_string(quietPeriod.count())};
    arguments.insert(arguments.end(), folders.begin(), folders.end());
    watcher = StartProgram(APPINTERFACE_APPBUNDLE_PATH, work(), arguments);
    // Each folder is announced once it is watched, or waited for.
    const bool announced = Eventually([&] {
        const std::string output = outputSoFar();
        // With no folders given, at least one announcement is still awaited.
        return Occurrences(output, "watching ") + Occurrences(output, "waiting ") >=
               std::max<std::size_t>(folders.size(), 1);
    });
    // A failed assertion returns only from startWatcher. The printed output shows what the watcher
    // did announce.
    ASSERT_TRUE(announced) << outputSoFar();
}

ProgramRun WatchTest::stopWatcher(int signal) {
    kill(watcher.pid, signal);
    return FinishProgram(watcher);
}

std::string WatchTest::outputSoFar() const { return readFromStart(watcher.output); }

fs::path WatchTest::stagedBundle(const std::string& name, const std::string& identifier,
                                 const std::vector<std::string>& options) const {
    return makeIdentifiedBundle(stage(), name, identifier, options);
}

void WatchTest::copyBundle(const fs::path& bundle, const fs::path& copy,
                           const std::map<std::string, std::string>& values) const {
    fs::copy(bundle, copy, fs::copy_options::recursive);
    if (!values.empty()) {
        editInfoPlist(copy, values);
    }
}

void WatchTest::editInfoPlist(const fs::path& bundle,
                              const std::map<std::string, std::string>& values) const {
    for (const auto& [key, value] : values) {
        SetInfoValue(bundle, key, plist_new_string(value.c_str()));
    }
}

std::string WatchTest::registeredPath(const std::string& identifier) const {
    // Takes the first line that starts with "bundle " and drops its 7-character prefix: "bundle
    // /x/A.app" gives "/x/A.app". With no such line the result is empty.
    std::istringstream lines(ReadFile(manifest(identifier)));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with("bundle ")) {
            return line.substr(7);
        }
    }
    return {};
}

bool WatchTest::registeredFrom(const std::string& identifier, const fs::path& bundle) const {
    // The line comes once the registration has ended.
    const std::string line = "registered " + identifier + " '" + bundle.string() + "'";
    return Eventually([&] {
        // All three must hold in the same look. The closing quote in `line` keeps '/x/A.app' from
        // matching a line for '/x/A.app2'.
        return outputSoFar().find(line) != std::string::npos &&
               registeredPath(identifier) == bundle.string() && fs::exists(entry(identifier));
    });
}

bool WatchTest::unregistered(const std::string& identifier) const {
    // Both the manifest and the entry must be gone.
    return Eventually(
        [&] { return !fs::exists(manifest(identifier)) && !fs::exists(entry(identifier)); });
}
