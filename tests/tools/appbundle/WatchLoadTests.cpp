// The watcher under load: many bundles at once, and kills at any moment. Slow,
// so labelled for the runs that skip such tests.
#include "WatchSupport.h"

#include <signal.h>

#include <cstdlib>
#include <random>
#include <set>
#include <thread>

namespace {

using std::chrono::milliseconds;

std::string identifierOf(int number) { return "org.example.bundle" + std::to_string(number); }

class WatchLoadTest : public WatchTest {
protected:
    void SetUp() override {
        WatchTest::SetUp();
        const char* path = std::getenv("PATH");
        savedPath = path != nullptr ? path : "";
    }
    void TearDown() override {
        WatchTest::TearDown();
        setenv("PATH", savedPath.c_str(), 1);
    }

    /// `count` bundles in stage(), Bundle<n>.app with identifierOf(n).
    std::vector<fs::path> stageBundles(int count) {
        const fs::path model = stagedBundle("Model", "org.example.model");
        std::vector<fs::path> bundles;
        for (int n = 0; n < count; ++n) {
            bundles.push_back(stage() / ("Bundle" + std::to_string(n) + ".app"));
            copyBundle(model, bundles.back(), {{"CFBundleIdentifier", identifierOf(n)}});
        }
        return bundles;
    }

    /// Leaves the desktop's cache tools out of the watcher's PATH: each
    /// registration runs them over every entry, which makes a thousand
    /// registrations take minutes. What is tested here is the watcher's part.
    static void withoutDesktopTools() { setenv("PATH", "/nonexistent", 1); }

    /// Every manifest's bundle, as often as it is named.
    std::multiset<std::string> registeredBundles() const {
        std::multiset<std::string> bundles;
        std::error_code error;
        for (const auto& item : fs::directory_iterator(data() / "applications", error)) {
            if (item.path().extension() == ".appbundle") {
                bundles.insert(registeredPath(item.path().stem().string()));
            }
        }
        return bundles;
    }

    std::multiset<std::string> bundlesInFolder() const {
        std::multiset<std::string> bundles;
        for (const auto& item : fs::directory_iterator(folder())) {
            bundles.insert(item.path().string());
        }
        return bundles;
    }

    /// Every file a manifest (or the list of shared files) names is there,
    /// every file is named by one, and no temporary file is left anywhere.
    void expectConsistentDataFolder() const {
        const std::string sharedList = "applications/.appbundle-shared";
        std::set<std::string> named{"applications/mimeinfo.cache"};
        std::error_code error;
        for (const auto& item : fs::directory_iterator(data() / "applications", error)) {
            if (item.path().extension() != ".appbundle" &&
                fs::relative(item.path(), data()) != sharedList) {
                continue;
            }
            named.insert(fs::relative(item.path(), data()).string());
            std::istringstream lines(ReadFile(item.path()));
            std::string line;
            while (std::getline(lines, line)) {
                if (line.starts_with("file ")) {
                    named.insert(line.substr(5));
                    EXPECT_TRUE(fs::exists(data() / line.substr(5))) << line;
                }
            }
        }
        for (const std::string& path : TreeOf(data())) {
            if (!path.ends_with("/")) {
                EXPECT_TRUE(named.contains(path)) << path << " belongs to no manifest";
            }
            if (path != sharedList) {
                EXPECT_NE(fs::path(path).filename().string()[0], '.') << path;
            }
        }
    }

private:
    std::string savedPath;
};

TEST_F(WatchLoadTest, ThousandBundlesAtOnceAreEachRegisteredOnce) {
    constexpr int count = 1000;
    const std::vector<fs::path> staged = stageBundles(count);
    fs::create_directories(folder());
    withoutDesktopTools();
    startWatcher();
    for (const fs::path& bundle : staged) {
        fs::rename(bundle, folder() / bundle.filename());
    }
    EXPECT_TRUE(Eventually([&] { return registeredBundles() == bundlesInFolder(); },
                           std::chrono::minutes(5)));
    std::this_thread::sleep_for(milliseconds(800));
    const ProgramRun run = stopWatcher();
    EXPECT_EQ(Occurrences(run.output, "\nregistered "), std::size_t{count});
    EXPECT_EQ(run.errors, "");
    expectConsistentDataFolder();
}

TEST_F(WatchLoadTest, KilledAtAnyMomentLeavesAConsistentDataFolder) {
    constexpr int count = 40;
    const std::vector<fs::path> staged = stageBundles(count);
    fs::create_directories(folder());
    withoutDesktopTools();
    std::random_device device;
    const unsigned seed = device();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pause(0, 150);

    // Bundles arrive, and some leave, while the watcher is killed again and again.
    for (std::size_t n = 0; n < staged.size(); ++n) {
        if (n % 4 == 0) {
            if (watcher.pid != 0) {
                stopWatcher(SIGKILL);
            }
            startWatcher({folder().string()}, milliseconds(20));
        }
        fs::rename(staged[n], folder() / staged[n].filename());
        if (n % 5 == 4) {
            fs::remove_all(folder() / staged[n - 2].filename());
        }
        std::this_thread::sleep_for(milliseconds(pause(random)));
    }
    stopWatcher(SIGKILL);

    startWatcher({folder().string()}, milliseconds(20));
    EXPECT_TRUE(Eventually([&] { return registeredBundles() == bundlesInFolder(); },
                           std::chrono::minutes(2)));
    std::this_thread::sleep_for(milliseconds(500));
    EXPECT_EQ(stopWatcher().errors, "");
    EXPECT_EQ(registeredBundles(), bundlesInFolder());
    expectConsistentDataFolder();
}

} // namespace
