#include "Watcher.h"

#include "AppInterface/FileDescriptor.h"
#include "BundleInfo.h"
#include "DataFolder.h"
#include "QuietPeriod.h"
#include "Reconciliation.h"
#include "Refusal.h"
#include "Registration.h"

#include "AppInterface/BundleConventions.h"
#include "CoreFoundation/CoreFoundation.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace fs = std::filesystem;

namespace {

// A folder still missing is waited for in its nearest ancestor, which tells
// only of what appears there; a watched folder tells of bundles coming and
// going; inside a bundle, every change restarts its quiet period.
constexpr uint32_t lossEvents = IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t ancestorEvents = IN_CREATE | IN_MOVED_TO | lossEvents | IN_ONLYDIR | IN_MASK_ADD;
constexpr uint32_t folderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | lossEvents | IN_ONLYDIR | IN_MASK_ADD;
constexpr uint32_t bundleEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                  IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_ONLYDIR |
                                  IN_DONT_FOLLOW;
// The folders above a watched one tell when it is taken away with one of them.
constexpr uint32_t guardEvents = IN_MOVED_FROM | IN_DELETE | IN_ONLYDIR | IN_MASK_ADD;
// Folders deeper in a bundle are not watched: a hostile bundle must not use
// up the user's inotify watches.
constexpr unsigned deepestWatched = 16;
constexpr std::size_t eventBufferSize = 64 * 1024;

bool isWithin(const fs::path& path, const fs::path& root) {
    const auto [rootEnd, pathEnd] =
        std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end();
}

// The nearest folder that exists on the way up from `path`.
fs::path nearestExisting(const fs::path& path) {
    fs::path ancestor = path.parent_path();
    std::error_code error;
    while (!fs::is_directory(ancestor, error) && ancestor != ancestor.root_path()) {
        ancestor = ancestor.parent_path();
    }
    return ancestor;
}

// Whether the bundle holds what a launch needs: a half-copied one does not.
bool isComplete(const fs::path& bundle) {
    try {
        return IsThere(bundle / BundleLayout::infoPlist) &&
               access(BundleLauncher(bundle).c_str(), X_OK) == 0;
    } catch (const Refusal&) {
        return false;
    }
}

[[noreturn]] void cannotWatch(const std::string& what) {
    throw Refusal{cannotWriteStatus, "cannot watch: " + what + ": " + std::strerror(errno)};
}

class Watcher {
public:
    explicit Watcher(const WatchSettings& settings);
    ~Watcher();
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    void run();

private:
    struct Folder {
        fs::path path;
        fs::path canonical; // where registrations name its bundles
        int watch = -1;     // none: waited for from `waitingAt`
        fs::path waitingAt;
    };

    void reconcile();
    void establish(Folder& folder);
    void stopWaiting(const fs::path& ancestor);
    void guardAncestors(const fs::path& path);
    int addWatch(const fs::path& path, uint32_t events);
    void watchTree(const fs::path& folder, unsigned depth);
    void unwatchWithin(const fs::path& root);
    void forgetWatch(int watch);

    void readEvents();
    void handle(const inotify_event& event);
    bool handleInFolder(Folder& folder, const fs::path& path, const inotify_event& event);
    void arrived(const fs::path& bundle);
    void left(const Folder& folder, const fs::path& bundle);
    void lost(Folder& folder);
    void settle();

    WatchSettings settings;
    FileDescriptor inotify;
    FileDescriptor signals;
    sigset_t previousMask{};
    std::vector<Folder> folders;
    std::map<int, fs::path> pathOfWatch;
    std::map<fs::path, int> watchOfPath; // sorted: a bundle's folders follow it
    QuietPeriod quiet;
    std::map<fs::path, std::string> registered; // the watcher's, by canonical bundle path
    std::set<fs::path> toldIncomplete;
    bool toldOutOfWatches = false;
    bool overflowed = false;
};

Watcher::Watcher(const WatchSettings& settings) : settings(settings), quiet(settings.quietPeriod) {
    for (const fs::path& path : settings.folders) {
        const bool twice = std::any_of(folders.begin(), folders.end(),
                                       [&](const Folder& folder) { return folder.path == path; });
        if (!twice) {
            folders.push_back({path, {}, -1, {}});
        }
    }
    // The signals wait in a descriptor beside the events, so that the process
    // sleeps in the kernel until either comes.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ending, &previousMask);
    signals = FileDescriptor(signalfd(-1, &ending, SFD_CLOEXEC | SFD_NONBLOCK));
    if (!signals.isOpen()) {
        pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
        cannotWatch("no signal descriptor");
    }
}

Watcher::~Watcher() { pthread_sigmask(SIG_SETMASK, &previousMask, nullptr); }

void Watcher::run() {
    reconcile();
    for (;;) {
        pollfd ready[] = {{inotify.get(), POLLIN, 0}, {signals.get(), POLLIN, 0}};
        if (poll(ready, 2, quiet.millisecondsToNext()) < 0 && errno != EINTR) {
            cannotWatch("poll");
        }
        if ((ready[1].revents & POLLIN) != 0) {
            // Taken, every one, so that none is delivered once the mask is restored.
            signalfd_siginfo ending;
            while (read(signals.get(), &ending, sizeof ending) == sizeof ending) {
            }
            return;
        }
        if ((ready[0].revents & POLLIN) != 0) {
            readEvents();
        }
        if (overflowed) {
            reconcile();
        }
        settle();
    }
}

// Everything anew, as after lost events nothing known can be trusted: every
// bundle there is waits out its quiet period and is registered again, unless
// the watcher's registration of it is newer than all of it.
void Watcher::reconcile() {
    inotify = FileDescriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!inotify.isOpen()) {
        cannotWatch("no inotify descriptor");
    }
    pathOfWatch.clear();
    watchOfPath.clear();
    quiet.clear();
    toldIncomplete.clear();
    toldOutOfWatches = false;
    overflowed = false;
    for (Folder& folder : folders) {
        folder.watch = -1;
        folder.waitingAt.clear();
    }
    registered = TakeBackGone(settings.system);
    for (Folder& folder : folders) {
        establish(folder);
    }
}

void Watcher::establish(Folder& folder) {
    // Looking again after each watch is added catches a folder made meanwhile.
    for (;;) {
        std::error_code error;
        if (fs::is_directory(folder.path, error)) {
            folder.watch = addWatch(folder.path, folderEvents);
            if (folder.watch < 0) {
                return;
            }
            folder.canonical = fs::canonical(folder.path, error);
            guardAncestors(folder.path);
            const fs::path ancestor = std::exchange(folder.waitingAt, {});
            stopWaiting(ancestor);
            ReportChange("watching", Quoted(folder.path.string()));
            // What the watcher registered before stays as it is, unless it changed.
            for (const fs::path& bundle : BundlesIn(folder.path)) {
                const auto known = registered.find(folder.canonical / bundle.filename());
                if (known != registered.end() &&
                    IsRegisteredAsIs(known->second, known->first, settings.system)) {
                    watchTree(bundle, 0);
                } else {
                    arrived(bundle);
                }
            }
            return;
        }
        const fs::path ancestor = nearestExisting(folder.path);
        if (ancestor == folder.waitingAt) {
            return;
        }
        const fs::path earlier = std::exchange(folder.waitingAt, ancestor);
        stopWaiting(earlier);
        addWatch(ancestor, ancestorEvents);
        ReportChange("waiting",
                     "for " + Quoted(folder.path.string()) + " in " + Quoted(ancestor.string()));
    }
}

// Drops the watch on `ancestor` once no folder waits there and it is no
// watched folder itself, nor above one.
void Watcher::stopWaiting(const fs::path& ancestor) {
    const bool needed =
        ancestor.empty() || std::any_of(folders.begin(), folders.end(), [&](const Folder& f) {
            return f.waitingAt == ancestor || (f.watch >= 0 && isWithin(f.path, ancestor));
        });
    const auto found = watchOfPath.find(ancestor);
    if (!needed && found != watchOfPath.end()) {
        inotify_rm_watch(inotify.get(), found->second);
        forgetWatch(found->second);
    }
}

// Without a guard where it cannot be had (a folder it may not read): the
// folder is then only lost when it goes itself.
void Watcher::guardAncestors(const fs::path& path) {
    for (fs::path ancestor = path; ancestor != ancestor.root_path();) {
        ancestor = ancestor.parent_path();
        const int watch = inotify_add_watch(inotify.get(), ancestor.c_str(), guardEvents);
        if (watch >= 0) {
            pathOfWatch[watch] = ancestor;
            watchOfPath[ancestor] = watch;
        }
    }
}

int Watcher::addWatch(const fs::path& path, uint32_t events) {
    const int watch = inotify_add_watch(inotify.get(), path.c_str(), events);
    if (watch < 0) {
        // A folder gone since it was seen is no news; running out of watches
        // is, once rather than for every folder left unwatched.
        const int failure = errno;
        const bool outOfWatches = failure == ENOSPC;
        if (failure != ENOENT && failure != ENOTDIR && !(outOfWatches && toldOutOfWatches)) {
            toldOutOfWatches = toldOutOfWatches || outOfWatches;
            ReportRefusal("cannot watch " + Quoted(path.string()) + ": " + std::strerror(failure) +
                          (outOfWatches ? " (raise fs.inotify.max_user_watches)" : ""));
        }
        return -1;
    }
    pathOfWatch[watch] = path;
    watchOfPath[path] = watch;
    return watch;
}

void Watcher::watchTree(const fs::path& folder, unsigned depth) {
    // Watched before it is listed, so that nothing made in between is missed.
    if (addWatch(folder, bundleEvents) < 0 || depth >= deepestWatched) {
        return;
    }
    std::error_code error;
    for (const auto& item : fs::directory_iterator(folder, error)) {
        if (IsFolder(item.path())) {
            watchTree(item.path(), depth + 1);
        }
    }
}

void Watcher::unwatchWithin(const fs::path& root) {
    for (auto item = watchOfPath.lower_bound(root);
         item != watchOfPath.end() && isWithin(item->first, root);) {
        inotify_rm_watch(inotify.get(), item->second);
        pathOfWatch.erase(item->second);
        item = watchOfPath.erase(item);
    }
}

void Watcher::forgetWatch(int watch) {
    const auto found = pathOfWatch.find(watch);
    if (found == pathOfWatch.end()) {
        return;
    }
    const auto path = watchOfPath.find(found->second);
    if (path != watchOfPath.end() && path->second == watch) {
        watchOfPath.erase(path);
    }
    pathOfWatch.erase(found);
}

void Watcher::readEvents() {
    alignas(inotify_event) char buffer[eventBufferSize];
    for (;;) {
        const ssize_t length = read(inotify.get(), buffer, sizeof buffer);
        if (length <= 0) {
            if (length < 0 && errno == EINTR) {
                continue;
            }
            return;
        }
        // The kernel pads each event so that the next one is aligned.
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            handle(*event);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

void Watcher::handle(const inotify_event& event) {
    if ((event.mask & IN_Q_OVERFLOW) != 0) {
        overflowed = true;
        return;
    }
    const auto found = pathOfWatch.find(event.wd);
    if (found == pathOfWatch.end()) {
        return;
    }
    const fs::path path = found->second;
    if ((event.mask & (IN_MOVED_FROM | IN_DELETE)) != 0 && (event.mask & IN_ISDIR) != 0 &&
        event.len > 0) {
        // A folder above a watched one went, and took it along.
        const fs::path gone = path / event.name;
        for (Folder& folder : folders) {
            if (folder.watch >= 0 && folder.path != gone && isWithin(folder.path, gone)) {
                unwatchWithin(gone);
                lost(folder);
            }
        }
        for (Folder& folder : folders) {
            if (folder.watch < 0 && !folder.waitingAt.empty() && isWithin(folder.waitingAt, gone)) {
                folder.waitingAt.clear();
                establish(folder);
            }
        }
    }
    if ((event.mask & (lossEvents | IN_IGNORED | IN_UNMOUNT)) != 0) {
        for (Folder& folder : folders) {
            if (folder.watch == event.wd) {
                lost(folder);
            } else if (folder.watch < 0 && folder.waitingAt == path) {
                // The ancestor itself went: wait further up.
                folder.waitingAt.clear();
                establish(folder);
            }
        }
        if ((event.mask & IN_IGNORED) != 0) {
            forgetWatch(event.wd);
        }
        return;
    }
    bool inFolder = false;
    for (Folder& folder : folders) {
        inFolder = handleInFolder(folder, path, event) || inFolder;
    }
    if (inFolder) {
        return;
    }
    for (const Folder& folder : folders) {
        if (folder.watch < 0 || !isWithin(path, folder.path) || path == folder.path) {
            continue;
        }
        const fs::path bundle = folder.path / *path.lexically_relative(folder.path).begin();
        const bool newFolder =
            (event.mask & IN_ISDIR) != 0 && (event.mask & (IN_CREATE | IN_MOVED_TO)) != 0;
        if (newFolder && event.len > 0) {
            const fs::path inside = (path / event.name).lexically_relative(bundle);
            watchTree(path / event.name,
                      static_cast<unsigned>(std::distance(inside.begin(), inside.end())));
        }
        quiet.changed(bundle);
        return;
    }
}

// An event in the watched folder itself, or in the ancestor the folder is
// waited for from. True when `path` is the folder.
bool Watcher::handleInFolder(Folder& folder, const fs::path& path, const inotify_event& event) {
    const bool appeared = (event.mask & (IN_CREATE | IN_MOVED_TO)) != 0;
    if (folder.watch < 0) {
        if (folder.waitingAt == path && appeared) {
            establish(folder);
        }
        return false;
    }
    if (folder.path != path) {
        return false;
    }
    const std::string name = event.len > 0 ? event.name : "";
    if ((event.mask & IN_ISDIR) != 0 && IsBundleName(name)) {
        if (appeared) {
            arrived(path / name);
        } else {
            left(folder, path / name);
        }
    }
    return true;
}

void Watcher::arrived(const fs::path& bundle) {
    watchTree(bundle, 0);
    quiet.changed(bundle);
}

void Watcher::left(const Folder& folder, const fs::path& bundle) {
    unwatchWithin(bundle);
    quiet.forget(bundle);
    toldIncomplete.erase(bundle);
    const fs::path canonical = folder.canonical / bundle.filename();
    const auto found = registered.find(canonical);
    if (found != registered.end() && TakeBackIfGone(found->second, canonical, settings.system)) {
        registered.erase(found);
    }
}

// The watched folder was removed or moved away: its bundles left with it, and
// it is waited for again.
void Watcher::lost(Folder& folder) {
    unwatchWithin(folder.path);
    folder.watch = -1;
    for (auto item = registered.begin(); item != registered.end();) {
        const bool gone = item->first.parent_path() == folder.canonical &&
                          TakeBackIfGone(item->second, item->first, settings.system);
        item = gone ? registered.erase(item) : std::next(item);
    }
    establish(folder);
    // Folders waited for inside it lost their ancestor's watch too.
    for (Folder& other : folders) {
        if (other.watch < 0 && isWithin(other.waitingAt, folder.path)) {
            other.waitingAt.clear();
            establish(other);
        }
    }
}

void Watcher::settle() {
    for (const fs::path& bundle : quiet.takeQuiet()) {
        if (!IsFolder(bundle)) {
            continue;
        }
        if (!isComplete(bundle)) {
            if (toldIncomplete.insert(bundle).second) {
                ReportRefusal(Quoted(bundle.string()) +
                              " has no Info.plist or launcher yet: waiting");
            }
            continue;
        }
        toldIncomplete.erase(bundle);
        // Named as left() names it, even if it has moved on by the time it
        // is registered.
        std::error_code error;
        const fs::path parent = fs::canonical(bundle.parent_path(), error);
        if (error) {
            continue;
        }
        const fs::path canonical = parent / bundle.filename();
        try {
            const std::string identifier =
                RegisterBundle(bundle, settings.system, false, false, Registrar::watcher);
            // One bundle, one entry: a new version under another identifier
            // takes the place of the old one.
            const auto earlier = registered.find(canonical);
            if (earlier != registered.end() && earlier->second != identifier) {
                TakeBackReplaced(earlier->second, canonical, settings.system);
            }
            registered[canonical] = identifier;
            ReportChange("registered", identifier + " " + Quoted(canonical.string()));
        } catch (const Refusal& refusal) {
            ReportRefusal(refusal.message);
        }
    }
}

} // namespace

std::vector<fs::path> DefaultWatchedFolders(bool system) { return ApplicationFolders(system); }

void WatchFolders(const WatchSettings& settings) {
    Watcher watcher(settings);
    watcher.run();
}
