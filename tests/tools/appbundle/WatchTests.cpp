// appbundle watch as a user runs it: a real watcher process over a scratch
// folder, bundles dropped, copied, moved and edited with real file operations.
#include "WatchSupport.h"

#include <signal.h>

#include <thread>

namespace {

using std::chrono::milliseconds;

// Long enough for the watcher to have seen a change and acted on it, were it to.
constexpr milliseconds settled(800);

// A single identifier is followed through each file operation in turn. Every step waits for the
// watcher before the next one starts, so each event is judged on its own.
TEST_F(WatchTest, BundlesFollowedThroughDropRenameMoveOutMoveInAndDelete) {
    const fs::path staged = stagedBundle("Probe", "org.example.probe");
    fs::create_directories(folder());
    startWatcher();

    // The copy is made by a separate cp process. The assertion ends the test if cp fails, since
    // every later step expects the bundle in folder().
    ASSERT_EQ(ExitStatus(RunProgram("/bin/cp", work(), {"-r", staged, folder()})), 0);
    EXPECT_TRUE(registeredFrom("org.example.probe", folder() / "Probe.app"));
    EXPECT_EQ(validate(entry("org.example.probe")), "");

    // A rename inside the watched folder keeps the identifier and moves its registration to the
    // new path.
    fs::rename(folder() / "Probe.app", folder() / "Renamed.app");
    EXPECT_TRUE(registeredFrom("org.example.probe", folder() / "Renamed.app"));

    // temp.path() is outside the watched folder, so this move counts as the bundle leaving.
    fs::rename(folder() / "Renamed.app", temp.path() / "Away.app");
    EXPECT_TRUE(unregistered("org.example.probe"));

    // Moving back in under a third name registers it again.
    fs::rename(temp.path() / "Away.app", folder() / "Back.app");
    EXPECT_TRUE(registeredFrom("org.example.probe", folder() / "Back.app"));

    fs::remove_all(folder() / "Back.app");
    EXPECT_TRUE(unregistered("org.example.probe"));
    // The line comes once the unregistration has ended.
    const std::string lastLine =
        "\nunregistered org.example.probe '" + (folder() / "Back.app").string() + "'";
    // The leading newline requires the match to start a line, after earlier output.
    EXPECT_TRUE(Eventually([&] { return outputSoFar().find(lastLine) != std::string::npos; }));
    // Nothing of the registrations is left behind.
    EXPECT_EQ(TreeOf(data()), std::set<std::string>{}) << outputSoFar();

    // stopWatcher sends SIGTERM by default. The watcher is expected to exit with status 0.
    const ProgramRun run = stopWatcher();
    EXPECT_EQ(ExitStatus(run), 0);
    // The three registrations are the drop, the rename and the move back in. The "\n" keeps
    // unregistered lines out of the count, since "unregistered org.example.probe" contains
    // "registered org.example.probe".
    EXPECT_EQ(Occurrences(run.output, "\nregistered org.example.probe"), 3u) << run.output;
    // The rename took the old path out before the new one went in.
    EXPECT_EQ(Occurrences(run.output, "unregistered org.example.probe"), 3u) << run.output;
    EXPECT_EQ(run.errors, "");
}

TEST_F(WatchTest, SlowCopyIsRegisteredOnceWhenItEnds) {
    const fs::path staged = stagedBundle("Slow", "org.example.slow");
    fs::create_directories(folder());
    // The parts below are written 200 ms apart, under this 500 ms quiet period. Six of them take
    // about 1.2 s in all, longer than the period itself. The check at each part therefore shows
    // that the wait restarts with every change, rather than running from the first one.
    startWatcher({folder().string()}, milliseconds(500));

    // The Info.plist and the launcher come first, so the bundle looks
    // complete early; the rest follows with pauses shorter than the quiet period.
    const fs::path copy = folder() / "Slow.app";
    fs::create_directories(copy / "Contents/MacOS");
    fs::copy(staged / "Contents/Info.plist", copy / "Contents/Info.plist");
    fs::copy(staged / "Contents/MacOS", copy / "Contents/MacOS", fs::copy_options::recursive);
    fs::create_directories(copy / "Contents/Resources/Data");
    for (int part = 0; part < 6; ++part) {
        std::this_thread::sleep_for(milliseconds(200));
        WriteFile(copy / "Contents/Resources/Data" / ("part" + std::to_string(part)),
                  std::string(4096, 'x'));
        EXPECT_FALSE(fs::exists(entry("org.example.slow"))) << "registered before part " << part;
    }
    // skip_existing leaves the files already copied alone and adds the rest of Resources.
    fs::copy(staged / "Contents/Resources", copy / "Contents/Resources",
             fs::copy_options::recursive | fs::copy_options::skip_existing);

    EXPECT_TRUE(registeredFrom("org.example.slow", copy));
    // The 800 ms settling time is longer than the 500 ms quiet period, so a second registration
    // would be in the output before the count.
    std::this_thread::sleep_for(settled);
    const ProgramRun run = stopWatcher();
    EXPECT_EQ(Occurrences(run.output, "\nregistered org.example.slow"), 1u) << run.output;
    EXPECT_EQ(run.errors, "");
}

TEST_F(WatchTest, NewVersionsAndEditsAreRegisteredAgain) {
    const fs::path staged = stagedBundle("Editor", "org.example.editor");
    WriteFile(work() / "icon.png", PngImage(48));
    const fs::path withIcon = stagedBundle("Icon", "org.example.icon", {"--icon", "icon.png"});
    fs::create_directories(folder());
    const fs::path bundle = folder() / "Editor.app";
    // The bundle is in place before the watcher starts, so its registration comes from what the
    // watcher finds on start.
    copyBundle(staged, bundle);
    startWatcher();
    ASSERT_TRUE(registeredFrom("org.example.editor", bundle));

    // The same identifier in a new version, put in the old one's place.
    fs::remove_all(bundle);
    // This is the same identifier with a new CFBundleName. The entry is expected to change its
    // Name rather than gain a second entry.
    copyBundle(staged, bundle, {{"CFBundleName", "Editor Two"}});
    EXPECT_TRUE(Eventually(
        [&] { return EntryValue(entry("org.example.editor"), "Name") == "Editor Two"; }));

    // This edits the Info.plist in place, with no removal or copy.
    editInfoPlist(bundle, {{"CFBundleName", "Editor Three"}});
    EXPECT_TRUE(Eventually(
        [&] { return EntryValue(entry("org.example.editor"), "Name") == "Editor Three"; }));

    // Another identifier in the same place: one bundle, one entry.
    fs::remove_all(bundle);
    // The new identifier must appear and the old one must go, both from this one change.
    copyBundle(staged, bundle, {{"CFBundleIdentifier", "org.example.editor2"}});
    EXPECT_TRUE(registeredFrom("org.example.editor2", bundle));
    EXPECT_TRUE(unregistered("org.example.editor"));

    // A new icon in the bundle.
    const fs::path icon = data() / "icons/hicolor/48x48/apps/org.example.icon.png";
    copyBundle(withIcon, folder() / "Icon.app");
    // The first icon lands under 48x48.
    ASSERT_TRUE(Eventually([&] { return PngSide(icon) == 48; }));
    // Every .png in Resources becomes 64 px. The icon must then show up under 64x64, and the 48x48
    // file must be removed.
    for (const auto& item : fs::directory_iterator(folder() / "Icon.app/Contents/Resources")) {
        if (item.path().extension() == ".png") {
            WriteFile(item.path(), PngImage(64));
        }
    }
    EXPECT_TRUE(Eventually([&] {
        return PngSide(data() / "icons/hicolor/64x64/apps/org.example.icon.png") == 64 &&
               !fs::exists(icon);
    })) << outputSoFar();
    EXPECT_EQ(stopWatcher().errors, "");
}

TEST_F(WatchTest, FolderMissingOrRemovedIsWaitedForAndPickedUpAgain) {
    // By default the watcher watches ~/Applications; here not even the home
    // folder is there yet.
    const fs::path home = temp.path() / "home";
    // HOME points at a folder that does not exist yet.
    setenv("HOME", home.c_str(), 1);
    const fs::path staged = stagedBundle("Probe", "org.example.probe");
    // With no folders given, startWatcher waits for one announcement, here a "waiting " line.
    startWatcher({});
    // Because home is missing, the folder named as the place being watched for the creation is its
    // parent, temp.path().
    EXPECT_NE(outputSoFar().find("waiting for '" + (home / "Applications").string() + "' in '" +
                                 temp.path().string() + "'"),
              std::string::npos)
        << outputSoFar();

    fs::create_directories(home / "Applications");
    copyBundle(staged, home / "Applications/Probe.app");
    EXPECT_TRUE(registeredFrom("org.example.probe", home / "Applications/Probe.app"));

    // Removing the whole watched folder is expected to unregister what it held.
    fs::remove_all(home / "Applications");
    EXPECT_TRUE(unregistered("org.example.probe"));

    fs::create_directories(home / "Applications");
    copyBundle(staged, home / "Applications/Again.app");
    EXPECT_TRUE(registeredFrom("org.example.probe", home / "Applications/Again.app"));

    // Moved away whole, it takes its bundles out of the menu.
    fs::rename(home / "Applications", home / "Old");
    EXPECT_TRUE(unregistered("org.example.probe"));
    // Moving the folder back is expected to register its bundle again from the same path.
    fs::rename(home / "Old", home / "Applications");
    EXPECT_TRUE(registeredFrom("org.example.probe", home / "Applications/Again.app"));
    EXPECT_EQ(stopWatcher().errors, "");
}

TEST_F(WatchTest, AFolderTakenAwayWithTheOneAboveTakesItsBundlesOut) {
    const fs::path outer = temp.path() / "outer";
    const fs::path watched = outer / "Apps";
    fs::create_directories(watched);
    copyBundle(stagedBundle("Probe", "org.example.probe"), watched / "Probe.app");
    startWatcher({watched.string()});
    EXPECT_TRUE(registeredFrom("org.example.probe", watched / "Probe.app"));

    // Only the parent is renamed; nothing inside the watched folder is touched directly.
    fs::rename(outer, temp.path() / "elsewhere");
    EXPECT_TRUE(unregistered("org.example.probe")) << outputSoFar();
    fs::rename(temp.path() / "elsewhere", outer);
    EXPECT_TRUE(registeredFrom("org.example.probe", watched / "Probe.app")) << outputSoFar();
    // Deleting the parent outright is expected to unregister as well.
    fs::remove_all(outer);
    EXPECT_TRUE(unregistered("org.example.probe")) << outputSoFar();
    EXPECT_EQ(stopWatcher().errors, "");
}

TEST_F(WatchTest, StartReconcilesAndNeverTakesBackWhatAUserRegistered) {
    fs::create_directories(folder());
    const fs::path outside = stagedBundle("Outside", "org.example.outside");
    const fs::path handInside = folder() / "Hand.app";
    copyBundle(stagedBundle("Hand", "org.example.hand"), handInside);
    const fs::path gone = folder() / "Gone.app";
    copyBundle(stagedBundle("Gone", "org.example.gone"), gone);
    const fs::path kept = folder() / "Kept.app";
    copyBundle(stagedBundle("Kept", "org.example.kept"), kept);
    const fs::path edited = folder() / "Edited.app";
    copyBundle(stagedBundle("Edited", "org.example.edited"), edited);
    // These two are registered by hand before any watcher runs. Hand.app lies inside the watched
    // folder and Outside.app outside it.
    for (const fs::path& bundle : {outside, handInside}) {
        ASSERT_EQ(ExitStatus(appbundle({"register", bundle.string()})), 0);
    }

    startWatcher();
    EXPECT_TRUE(registeredFrom("org.example.gone", gone));
    EXPECT_TRUE(registeredFrom("org.example.kept", kept));
    EXPECT_TRUE(registeredFrom("org.example.edited", edited));
    // The changes below happen while no watcher runs, so only the next start can find them.
    stopWatcher();

    // Gone or edited while no watcher ran; and by-hand registrations whose
    // bundles left.
    fs::remove_all(gone);
    // This bundle was registered by hand, so its registration is expected to survive its removal.
    fs::remove_all(outside);
    editInfoPlist(edited, {{"CFBundleName", "Edited Later"}});
    startWatcher();
    EXPECT_TRUE(unregistered("org.example.gone"));
    EXPECT_TRUE(Eventually(
        [&] { return EntryValue(entry("org.example.edited"), "Name") == "Edited Later"; }));
    // This is removed while the watcher runs. The settling time below gives the watcher the chance
    // to act, and the check afterwards expects it not to.
    fs::remove_all(handInside);
    std::this_thread::sleep_for(settled);
    const ProgramRun run = stopWatcher();

    EXPECT_EQ(registeredPath("org.example.outside"), outside.string());
    EXPECT_EQ(registeredPath("org.example.hand"), handInside.string());
    EXPECT_EQ(registeredPath("org.example.kept"), kept.string());
    EXPECT_EQ(run.output.find("unregistered org.example.hand"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("unregistered org.example.outside"), std::string::npos);
    // What did not change since the watcher registered it is left as it is.
    EXPECT_EQ(run.output.find("registered org.example.kept"), std::string::npos) << run.output;
    // The watcher's registration of a bundle stays its own after a user's
    // register: then it is the user's.
    ASSERT_EQ(ExitStatus(appbundle({"register", kept.string()})), 0);
    // After the user's register, removing Kept.app under a running watcher must leave its
    // registration in place.
    startWatcher();
    fs::remove_all(kept);
    std::this_thread::sleep_for(settled);
    stopWatcher();
    EXPECT_EQ(registeredPath("org.example.kept"), kept.string());
}

TEST_F(WatchTest, RefusalsAreOneLineEachAndTheWatcherGoesOn) {
    fs::create_directories(folder());
    const fs::path good = stagedBundle("Good", "org.example.good");
    const fs::path elsewhere = stagedBundle("Elsewhere", "org.example.taken");
    // The identifier org.example.taken now belongs by hand to a bundle in stage().
    ASSERT_EQ(ExitStatus(appbundle({"register", elsewhere.string()})), 0);
    startWatcher();

    // No identifier; an identifier a user registered for another bundle; a
    // folder that is not a bundle at all.
    copyBundle(good, folder() / "Nameless.app", {{"CFBundleIdentifier", ""}});
    copyBundle(good, folder() / "Taken.app", {{"CFBundleIdentifier", "org.example.taken"}});
    // An empty folder with a .app name.
    fs::create_directories(folder() / "Empty.app");
    // Good.app is copied after the three refused ones. Its registration shows the watcher went on
    // after refusing them.
    copyBundle(good, folder() / "Good.app");
    EXPECT_TRUE(registeredFrom("org.example.good", folder() / "Good.app"));
    std::this_thread::sleep_for(settled);

    const ProgramRun run = stopWatcher();
    EXPECT_EQ(ExitStatus(run), 0);
    EXPECT_EQ(registeredPath("org.example.taken"), elsewhere.string());
    const std::vector<std::string> refused{"Nameless.app", "Taken.app", "Empty.app"};
    for (const std::string& name : refused) {
        // Each refused bundle is named exactly once, with no repeats on later events.
        EXPECT_EQ(Occurrences(run.errors, name), 1u) << name << " in:\n" << run.errors;
    }
    // The errors hold exactly one newline per refusal, three lines in all, and nothing else.
    EXPECT_EQ(Occurrences(run.errors, "\n"), refused.size()) << run.errors;
}

TEST_F(WatchTest, ATwinIdentifierSaysWhatWorksInsteadOfWatch) {
    fs::create_directories(folder());
    const fs::path good = stagedBundle("Good", "org.example.good");
    startWatcher();
    copyBundle(good, folder() / "Good.app");
    EXPECT_TRUE(registeredFrom("org.example.good", folder() / "Good.app"));
    // This is a second bundle with the identifier already registered for Good.app.
    copyBundle(good, folder() / "Twin.app");
    std::this_thread::sleep_for(settled);
    const ProgramRun run = stopWatcher();

    EXPECT_EQ(registeredPath("org.example.good"), (folder() / "Good.app").string());
    // watch takes no --replace: the line names the command that does.
    const std::string twin = "'" + (folder() / "Twin.app").string() + "'";
    EXPECT_EQ(run.errors, "appbundle: the identifier 'org.example.good' is registered for '" +
                              (folder() / "Good.app").string() + "', not " + twin +
                              "; appbundle register --replace " + twin + " gives it to this one\n");
    // The named command moves the identifier to Twin.app, as the error line says.
    EXPECT_EQ(ExitStatus(appbundle({"register", "--replace", (folder() / "Twin.app").string()})),
              0);
    EXPECT_EQ(registeredPath("org.example.good"), (folder() / "Twin.app").string());
}

TEST_F(WatchTest, EndsCleanlyOnEitherSignal) {
    // The same fixture's watcher is started and stopped once per signal.
    for (const int signal : {SIGTERM, SIGINT}) {
        startWatcher();
        const ProgramRun run = stopWatcher(signal);
        // WIFEXITED expects a normal exit through the watcher's own handling, not death by the
        // signal.
        EXPECT_TRUE(WIFEXITED(run.status)) << "signal " << signal;
        EXPECT_EQ(ExitStatus(run), 0) << "signal " << signal;
    }
}

TEST_F(WatchTest, LostEventsLeadToAFullReconciliation) {
    fs::create_directories(folder());
    const fs::path staged = stagedBundle("Probe", "org.example.probe");
    copyBundle(staged, folder() / "Leaving.app", {{"CFBundleIdentifier", "org.example.leaving"}});
    startWatcher();
    ASSERT_TRUE(registeredFrom("org.example.leaving", folder() / "Leaving.app"));

    // Stopped, the watcher cannot read its queue, which overflows.
    kill(watcher.pid, SIGSTOP);
    // Leaving.app disappears while the watcher is paused.
    fs::remove_all(folder() / "Leaving.app");
    copyBundle(staged, folder() / "First.app", {{"CFBundleIdentifier", "org.example.first"}});
    const fs::path noise = folder() / "noise";
    // There are 12000 rounds of creating and removing one file, each round at least two changes,
    // all while the watcher cannot read them.
    for (int i = 0; i < 12000; ++i) {
        WriteFile(noise, "");
        fs::remove(noise);
    }
    copyBundle(staged, folder() / "Second.app", {{"CFBundleIdentifier", "org.example.second"}});
    // After resuming, the watcher must find First and Second and the loss of Leaving, even though
    // the events for them may be lost.
    kill(watcher.pid, SIGCONT);

    EXPECT_TRUE(registeredFrom("org.example.first", folder() / "First.app"));
    EXPECT_TRUE(registeredFrom("org.example.second", folder() / "Second.app"));
    EXPECT_TRUE(unregistered("org.example.leaving"));
    EXPECT_EQ(stopWatcher().errors, "");
}

} // namespace
