// Several registrations sharing one data folder, bundles found by what users
// call them, and hostile bundles and data folders: appbundle run as users run it.

#include "AppbundleSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

namespace {

// Every path under `folder` with its bytes (a link: its target), so that "as it
// was" means every path and every byte.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    // The snapshot is keyed by each path TreeOf lists, relative to `folder`, and kept in a
    // std::map, so two snapshots compare equal exactly when they hold the same paths with the same
    // values, whatever order the tree was walked in.
    std::map<std::string, std::string> snapshot;
    for (const std::string& path : TreeOf(folder)) {
        const fs::path item = folder / path;
        // Links are checked before regular files because is_regular_file follows a link. Otherwise
        // a link to a file would be recorded by its target's bytes, and replacing a file with a
        // link to identical bytes would go unnoticed.
        if (fs::is_symlink(item)) {
            snapshot[path] = "-> " + fs::read_symlink(item).string();
        } else if (fs::is_regular_file(item)) {
            snapshot[path] = ReadFile(item);
        } else {
            // Anything else TreeOf lists is recorded with an empty value, so only its presence
            // counts. A folder appearing or going away still changes the snapshot.
            snapshot[path] = "";
        }
    }
    return snapshot;
}

class SharedRegistrationTest : public AppbundleTest {
protected:
    /// Name.app in Apps (or `folder`) with the identifier `id` and `options`.
    fs::path app(const std::string& name, const std::string& id,
                 const std::vector<std::string>& options = {}, const std::string& folder = "Apps") {
        // Bundles go under temp.path()/`folder`, so two bundles can share a name and an identifier
        // while their paths differ.
        return makeIdentifiedBundle(temp.path() / folder, name, id, options);
    }

    // The ASSERT in this helper ends only the helper on failure, as gtest's fatal assertions do in
    // subroutines. The calling test goes on running.
    void run(const std::vector<std::string>& arguments, int status = 0,
             const std::string& prefix = "") {
        // An empty `prefix` runs appbundle directly. The all-users test passes what
        // overSystemShare returned.
        const ProgramRun ran = appbundle(arguments, prefix);
        ASSERT_EQ(ExitStatus(ran), status) << ran.errors;
    }

    /// Registers three bundles into `folder` (with `flags`, through `prefix`)
    /// and unregisters them in every order, checking the others after each
    /// step and the folder at the end.
    void everyOrderOfThree(const fs::path& folder, const std::vector<std::string>& flags,
                           const std::string& prefix);
};

void SharedRegistrationTest::everyOrderOfThree(const fs::path& folder,
                                               const std::vector<std::string>& flags,
                                               const std::string& prefix) {
    // Someone else's entry and database were there before.
    fs::create_directories(folder / "applications");
    // This entry declares a MIME type of its own, so the desktop database holds a line that
    // appbundle did not write. The checks below demand that this line survives every unregister.
    WriteFile(folder / "applications/other.desktop",
              "[Desktop Entry]\nType=Application\nName=Other\nExec=true\n"
              "MimeType=text/x-other;\n");
    // The database is built before `before` is taken. The final comparison therefore requires
    // appbundle to leave mimeinfo.cache as it found it, not merely to leave a cache behind.
    ASSERT_EQ(
        RunProgram("/usr/bin/update-desktop-database", work(), {(folder / "applications").string()})
            .status,
        0);
    // The snapshot is taken before anything is registered. The icon written next lies outside
    // `folder` and so never appears in it.
    const std::map<std::string, std::string> before = Snapshot(folder);
    // A and C share this icon file. C also names it as the icon of its document type, the fourth
    // field after the colon.
    WriteFile(temp.path() / "Icon.png", PngImage(48));
    const std::vector<std::string> icon = {"--icon", (temp.path() / "Icon.png").string()};
    // Two bundles share the MIME database, its folders and a media folder.
    const std::vector<std::pair<std::string, fs::path>> bundles = {
        {"org.example.a", app("A", "org.example.a", icon)},
        {"org.example.b",
         app("B", "org.example.b", {"--document-type", "Note:pnote:application/x-pnote"})},
        {"org.example.c",
         app("C", "org.example.c",
             {"--icon", (temp.path() / "Icon.png").string(), "--document-type",
              "Sketch:psk:application/x-psketch:" + (temp.path() / "Icon.png").string()})},
    };
    // The command is built as verb, then flags, then target. For example, "register" with
    // {"--system"} gives {"register", "--system", path}.
    const auto command = [&](const std::string& verb, const std::string& target) {
        std::vector<std::string> arguments{verb};
        arguments.insert(arguments.end(), flags.begin(), flags.end());
        arguments.push_back(target);
        return arguments;
    };
    // `order` starts sorted, so std::next_permutation visits all six orders and then returns
    // false, ending the loop.
    std::vector<std::size_t> order = {0, 1, 2};
    do {
        // The trace reads like "120", naming the order of removal for any failure inside it.
        SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) +
                     std::to_string(order[2]));
        // All three are registered at the start of each round. This relies on the previous round
        // having unregistered every one.
        for (const auto& [id, path] : bundles) {
            run(command("register", path.string()), 0, prefix);
        }
        std::vector<std::size_t> left = {0, 1, 2};
        for (const std::size_t gone : order) {
            run(command("unregister", bundles[gone].first), 0, prefix);
            // `left` holds the indices still registered. Each index appears once in `order`, so
            // the find always succeeds.
            left.erase(std::find(left.begin(), left.end(), gone));
            for (const std::size_t still : left) {
                const auto& [id, path] = bundles[still];
                const fs::path desktop = folder / "applications" / (id + ".desktop");
                EXPECT_EQ(validate(desktop), "") << id;
                // TryExec must point into the bundle, for example …/A.app/Contents/MacOS/A for
                // A.app.
                EXPECT_EQ(EntryValue(desktop, "TryExec"),
                          (path / "Contents/MacOS" / path.stem()).string());
                // The desktop's database is still there, with what it held before.
                EXPECT_NE(ReadFile(folder / "applications/mimeinfo.cache").find("other.desktop"),
                          std::string::npos);
            }
            // The MIME database holds the types of the bundles still registered.
            for (const auto& [mimeType, owner] :
                 {std::pair("application/x-pnote", 1U), std::pair("application/x-psketch", 2U)}) {
                // B (index 1) owns application/x-pnote and C (index 2) owns application/x-psketch;
                // A declares no type. Each type must be in mime/types exactly while its owner is
                // still in `left`.
                const bool registered = std::find(left.begin(), left.end(), owner) != left.end();
                EXPECT_EQ(ReadFile(folder / "mime/types").find(mimeType) != std::string::npos,
                          registered)
                    << mimeType;
            }
        }
        // Once all three are gone, every path and byte must be as it was before. This covers the
        // shared icon, the MIME folders and the rebuilt database.
        EXPECT_EQ(Snapshot(folder), before);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(SharedRegistrationTest, AnIdentifierOfAnotherBundleIsRefusedUnlessReplaced) {
    // Both bundles are Yad.app with the same identifier, placed in the folders One and Two, so
    // only their paths differ.
    const fs::path first = app("Yad", "org.appinterface.Yad", {}, "One");
    const fs::path second = app("Yad", "org.appinterface.Yad", {}, "Two");
    run({"register", first.string()});
    const fs::path desktop = entry("org.appinterface.Yad");

    const ProgramRun refused = appbundle({"register", second.string()});
    EXPECT_EQ(ExitStatus(refused), 1);
    // The first newline must be the last character, so the refusal is a single line.
    EXPECT_EQ(refused.errors.find('\n'), refused.errors.size() - 1) << refused.errors;
    EXPECT_NE(refused.errors.find(first.string()), std::string::npos) << refused.errors;
    EXPECT_NE(refused.errors.find(second.string()), std::string::npos) << refused.errors;
    // The refused registration left the entry pointing at the first bundle.
    EXPECT_EQ(EntryValue(desktop, "TryExec"), (first / "Contents/MacOS/Yad").string());

    run({"register", first.string()}); // the same path updates
    // With --replace, the identifier moves to the second path, and the entry must still validate.
    run({"register", "--replace", second.string()});
    EXPECT_EQ(EntryValue(desktop, "TryExec"), (second / "Contents/MacOS/Yad").string());
    EXPECT_EQ(validate(desktop), "");
}

TEST_F(SharedRegistrationTest, EveryOrderOfThreeLeavesTheOthersWorkingAndTheFolderAsItWas) {
    everyOrderOfThree(data(), {}, "");
}

TEST_F(SharedRegistrationTest, EveryOrderOfThreeForAllUsersToo) {
    const fs::path system = temp.path() / "system";
    fs::create_directories(system);
    // An empty answer means the mount namespace could not be made, so the test is skipped rather
    // than failed.
    const std::string overSystem = overSystemShare(system);
    if (overSystem.empty()) {
        GTEST_SKIP() << "unshare -m is not permitted here";
    }
    // With --system and the prefix, everything goes into `system`.
    everyOrderOfThree(system, {"--system"}, overSystem);
    // An all-users registration must not leave anything in the user's own data folder either.
    EXPECT_TRUE(TreeOf(data()).empty()) << "nothing in the user's data folder";
}

TEST_F(SharedRegistrationTest, AnEmptyDataFolderComesBackEmpty) {
    const fs::path a = app("A", "org.example.a");
    const fs::path b = app("B", "org.example.b");
    run({"register", a.string()});
    run({"register", b.string()});
    run({"unregister", "org.example.a"});
    // After A is removed, B still registered keeps the shared desktop database in place.
    EXPECT_TRUE(fs::exists(data() / "applications/mimeinfo.cache"));
    EXPECT_EQ(validate(entry("org.example.b")), "");
    run({"unregister", "org.example.b"});
    // Removing the last bundle must also remove every folder registration created. On failure,
    // PrintToString shows what was left.
    EXPECT_TRUE(TreeOf(data()).empty()) << ::testing::PrintToString(TreeOf(data()));
}

TEST_F(SharedRegistrationTest, OpenAndUnregisterFindARegisteredBundleByWhatUsersCallIt) {
    // The display name differs from the bundle name, so "X Terminal" and "XTerm" are two distinct
    // ways of naming the same bundle.
    const fs::path terminal = app("XTerm", "org.example.xterm", {"--display-name", "X Terminal"});
    const fs::path pad = app("FeatherPad", "org.example.featherpad");
    // The twin shares FeatherPad's bundle name under another identifier. It is registered only
    // after the cases, so "FeatherPad" is unique while they run.
    const fs::path twin = app("FeatherPad", "org.example.twin", {}, "Other");
    run({"register", terminal.string()});
    run({"register", pad.string()});
    // This is the reference state with two registrations. Each case must return to it exactly.
    const std::map<std::string, std::string> withTwo = Snapshot(data());

    const struct {
        const char* name;
        const char* identifier;
    } cases[] = {
        {"X Terminal", "org.example.xterm"},      {"XTerm", "org.example.xterm"},
        {"XTerm.app", "org.example.xterm"},       {"org.example.xterm", "org.example.xterm"},
        {"FeatherPad", "org.example.featherpad"},
    };
    // For each name, open and unregister must both find the bundle. Registering the bundle again
    // by its path must then restore the folder byte for byte.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun opened = appbundle({"open", c.name});
        EXPECT_EQ(ExitStatus(opened), 0) << opened.errors;
        const ProgramRun removed = appbundle({"unregister", c.name});
        EXPECT_EQ(ExitStatus(removed), 0) << removed.errors;
        EXPECT_FALSE(fs::exists(entry(c.identifier)));
        // The bundle is re-registered by path, chosen by the identifier the case expects.
        run({"register",
             c.identifier == std::string("org.example.xterm") ? terminal.string() : pad.string()});
        EXPECT_EQ(Snapshot(data()), withTwo);
    }

    run({"register", twin.string()});
    // Once the twin is registered, both commands must refuse "FeatherPad" with status 1. The
    // single-line error must list both identifiers.
    for (const std::string command : {"open", "unregister"}) {
        const ProgramRun ambiguous = appbundle({command, "FeatherPad"});
        EXPECT_EQ(ExitStatus(ambiguous), 1) << command;
        EXPECT_NE(ambiguous.errors.find("org.example.featherpad"), std::string::npos)
            << ambiguous.errors;
        EXPECT_NE(ambiguous.errors.find("org.example.twin"), std::string::npos) << ambiguous.errors;
        EXPECT_EQ(ambiguous.errors.find('\n'), ambiguous.errors.size() - 1) << ambiguous.errors;
    }
}

TEST_F(SharedRegistrationTest, OpenRefusesArgumentsTheBundleCannotTake) {
    const fs::path hello = app("Hello", "org.example.hello");
    // Hello declares no document types, so a file argument is refused before anything runs.
    const ProgramRun refused = appbundle({"open", hello.string(), "file.txt"});
    EXPECT_EQ(ExitStatus(refused), 1);
    EXPECT_NE(refused.errors.find("takes no arguments"), std::string::npos) << refused.errors;
    EXPECT_EQ(refused.errors.find('\n'), refused.errors.size() - 1) << refused.errors;
    // The marker must still be absent, matching the message that nothing was started.
    EXPECT_FALSE(fs::exists(marker())) << "nothing was started";
}

TEST_F(SharedRegistrationTest, EveryLocalizationGivesOneNameKeyPerLanguage) {
    const fs::path korean = app("Probe", "org.example.ko");
    const fs::path resources = korean / "Contents/Resources";
    // The keys are .lproj folder names, mixing long names and codes. German is given as "German",
    // "de", "de_DE" and "de-DE", so several folders compete for the same key.
    const std::map<std::string, std::string> localizations = {
        {"Korean", "\xED\x94\x84\xEB\xA1\x9C\xEB\xB8\x8C"},
        {"German", "Sonde German"},
        {"de", "Sonde de"},
        {"de_DE", "Sonde de_DE"},
        {"de-DE", "Sonde de-DE"},
        {"zh-Hans", "Hans"},
        {"zh_CN", "CN"},
        {"pt_BR", "Sonda"},
    };
    for (const auto& [name, value] : localizations) {
        fs::create_directories(resources / (name + ".lproj"));
        // Each folder gets an InfoPlist.strings with a single CFBundleName line.
        WriteFile(resources / (name + ".lproj/InfoPlist.strings"),
                  "\"CFBundleName\" = \"" + value + "\";\n");
    }
    run({"register", korean.string()});
    const fs::path desktop = entry("org.example.ko");
    EXPECT_EQ(validate(desktop), "");
    // For example, "German" and "de" both map to Name[de], and "Sonde German" must win. "de-DE"
    // beats "de_DE", and "zh_CN" beats "zh-Hans" for Name[zh_CN].
    const std::pair<const char*, std::string> expected[] = {
        {"Name[ko]", localizations.at("Korean")},
        // Of two for one language, the one the bundle services choose.
        {"Name[de]", "Sonde German"},
        {"Name[de_DE]", "Sonde de-DE"},
        {"Name[zh_CN]", "CN"},
        {"Name[pt_BR]", "Sonda"},
    };
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(EntryValue(desktop, key), value) << key;
    }
    std::istringstream lines(ReadFile(desktop));
    std::set<std::string> keys;
    for (std::string line; std::getline(lines, line);) {
        // The key is everything before the first '='. A line without '=' counts whole, so a group
        // header may appear only once as well.
        const std::string key = line.substr(0, line.find('='));
        EXPECT_TRUE(keys.insert(key).second) << "twice: " << key;
    }
}

TEST_F(SharedRegistrationTest, TwentyConcurrentChangesEndConsistent) {
    const fs::path probe = app("Probe", "org.example.probe");
    // A data folder that was there, and one that register makes and the last
    // unregister takes away again while others wait for its lock.
    const fs::path fresh = temp.path() / "fresh";
    // Only `fresh` exists. Register must create .local/share inside it, and the last unregister
    // must remove it again.
    fs::create_directories(fresh);
    // `folder` becomes XDG_DATA_HOME, and `kept` is the tree compared. For `fresh` that is the
    // parent, so the creation and removal of .local/share count.
    for (const auto& [folder, kept] :
         {std::pair{data(), data()}, {fresh / ".local/share", fresh}}) {
        SCOPED_TRACE(folder.string());
        // The environment variable is inherited by the shell below and by the run() call later in
        // this iteration.
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        const std::map<std::string, std::string> before = Snapshot(kept);
        // Ten register and ten unregister processes start in the background, twenty in all, and
        // wait holds the shell until every one ends. "$0" is appbundle and "$1" the bundle.
        std::string script = "for i in 1 2 3 4 5 6 7 8 9 10; do \"$0\" register \"$1\" & \"$0\" "
                             "unregister org.example.probe & done; wait";
        // With sh -c, the first argument after the script becomes $0 and the next $1.
        const ProgramRun ran = RunProgram(
            "/bin/sh", work(), {"-c", script, APPINTERFACE_APPBUNDLE_PATH, probe.string()});
        // None of the twenty processes may report a file that another one was still writing or
        // removing.
        EXPECT_EQ(ran.errors.find("was not written by appbundle"), std::string::npos) << ran.errors;
        EXPECT_EQ(ran.errors.find("damaged"), std::string::npos) << ran.errors;
        EXPECT_EQ(ran.errors.find("cannot write"), std::string::npos) << ran.errors;
        // Whatever the last change was, what a manifest lists is there.
        const fs::path manifest = folder / "applications/org.example.probe.appbundle";
        // Whether a manifest remains depends on which change came last. If one does, every path on
        // its "file " lines (after those five characters) must exist, and the extra unregister
        // then brings the folder back.
        if (fs::exists(manifest)) {
            std::istringstream lines(ReadFile(manifest));
            for (std::string line; std::getline(lines, line);) {
                if (line.starts_with("file ")) {
                    EXPECT_TRUE(fs::exists(folder / line.substr(5))) << line;
                }
            }
            run({"unregister", "org.example.probe"});
        } else {
            // Without a manifest, no desktop entry may be left behind either.
            EXPECT_FALSE(fs::exists(folder / "applications/org.example.probe.desktop"));
        }
        // For `fresh`, this also requires .local/share to be gone again.
        EXPECT_EQ(Snapshot(kept), before);
    }
}

struct HostileCase {
    const char* what;
    // Makes the case from a registrable bundle; answers the command to run.
    std::function<std::vector<std::string>(const fs::path& app)> arrange;
    int status;
    // An empty `says` always matches, since find("") returns 0.
    const char* says; // in the errors
    // The check is optional and skipped when null.
    std::function<void()> check;
};

// This overwrites Info.plist with only these keys. The identifier is always org.example.hostile,
// and CFBundleIconFile is written only when `icon` is non-empty.
void writeInfo(const fs::path& app, const std::string& executable, const std::string& icon) {
    std::vector<std::pair<std::string, std::string>> keys = {
        {"CFBundleExecutable", executable}, {"CFBundleIdentifier", "org.example.hostile"}};
    if (!icon.empty()) {
        keys.emplace_back("CFBundleIconFile", icon);
    }
    WritePlist(app / "Contents/Info.plist", StringDictionary(keys), PlistFormat::xml);
}

TEST_F(SharedRegistrationTest, HostileInputIsRefusedOrSkippedOnOneLine) {
    // These cases expect no Icon value in the entry and no icons folder made in the data folder.
    const auto noIcon = [&] {
        EXPECT_EQ(EntryValue(entry("org.example.hostile"), "Icon"), "");
        EXPECT_FALSE(fs::exists(data() / "icons"));
    };
    const auto secretIcon = [](const fs::path& app, const std::string& named) {
        // A readable PNG outside the bundle, beside it.
        WriteFile(app.parent_path() / "secret.png", PngImage(48));
        writeInfo(app, "Probe", named);
    };
    const HostileCase cases[] = {
        {"icon climbing out of Resources",
         [&](const fs::path& app) {
             // From Contents/Resources, three steps up leaves the bundle: Resources, then
             // Contents, then Probe.app. The path lands on the case folder's secret.png.
             secretIcon(app, "../../../secret.png");
             return std::vector<std::string>{"register", app.string()};
         },
         0, "not a name inside", noIcon},
        {"icon by absolute path",
         [&](const fs::path& app) {
             secretIcon(app, (app.parent_path() / "secret.png").string());
             return std::vector<std::string>{"register", app.string()};
         },
         0, "not a name inside", noIcon},
        {"icon that is a link leading out",
         [&](const fs::path& app) {
             secretIcon(app, "Icon.png");
             // The icon's name is inside Resources, but the link's target is the secret file
             // outside the bundle.
             fs::create_symlink(app.parent_path() / "secret.png",
                                app / "Contents/Resources/Icon.png");
             return std::vector<std::string>{"register", app.string()};
         },
         0, "leads out of the bundle", noIcon},
        {"binary file named .svg holding <svg",
         [&](const fs::path& app) {
             // The explicit length of 9 keeps the NUL bytes, which a construction from const char*
             // would cut at the first one. The data contains "<svg" without being an SVG document.
             WriteFile(app / "Contents/Resources/Icon.svg", std::string("\0\x01<svg\xFF\0", 9));
             writeInfo(app, "Probe", "Icon.svg");
             return std::vector<std::string>{"register", app.string()};
         },
         0, "is not an SVG document", noIcon},
        {"SVG icon that is one",
         [&](const fs::path& app) {
             WriteFile(app / "Contents/Resources/Icon.svg",
                       "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                       "width=\"16\" height=\"16\"/>\n");
             // The icon is named without an extension, so register must find Icon.svg by itself.
             writeInfo(app, "Probe", "Icon");
             return std::vector<std::string>{"register", app.string()};
         },
         0, "",
         [&] {
             // A real SVG is installed as a scalable icon named by the identifier.
             EXPECT_TRUE(
                 fs::exists(data() / "icons/hicolor/scalable/apps/org.example.hostile.svg"));
         }},
        {"executable /usr/bin/true",
         [&](const fs::path& app) {
             // Both executable cases point outside Contents/MacOS and must fail with status 1.
             writeInfo(app, "/usr/bin/true", "");
             return std::vector<std::string>{"register", app.string()};
         },
         1, "has no executable", nullptr},
        {"executable ../../../usr/bin/true",
         [&](const fs::path& app) {
             writeInfo(app, "../../../usr/bin/true", "");
             return std::vector<std::string>{"register", app.string()};
         },
         1, "has no executable", nullptr},
        {"a damaged manifest of another bundle",
         [&](const fs::path& app) {
             writeInfo(app, "Probe", "");
             // A successful registration comes first, so unregister has something real to remove
             // beside the damaged manifest.
             EXPECT_EQ(ExitStatus(appbundle({"register", app.string()})), 0);
             WriteFile(data() / "applications/org.example.other.appbundle", "garbage\n");
             // The bundle is named by its path here, not by its identifier.
             return std::vector<std::string>{"unregister", app.string()};
         },
         // Not the one named: it is neither followed nor touched.
         0, "",
         [&] {
             EXPECT_FALSE(fs::exists(entry("org.example.hostile")));
             EXPECT_EQ(ReadFile(data() / "applications/org.example.other.appbundle"), "garbage\n");
         }},
        {"control characters in a path",
         [&](const fs::path& app) {
             // The newline and escape bytes must appear in the error as backslash escapes. That
             // keeps the message to one line of printable text.
             return std::vector<std::string>{"register", app.string() + "\n\x1b[31mred"};
         },
         1, "\\n\\x1b[31mred", nullptr},
        {"a link planted in the data folder",
         [&](const fs::path& app) {
             // A 48-pixel PNG, so the registered icon lives under hicolor/48x48.
             WriteFile(app / "Contents/Resources/Icon.png", PngImage(48));
             writeInfo(app, "Probe", "Icon.png");
             EXPECT_EQ(ExitStatus(appbundle({"register", app.string()})), 0);
             // The icon's folder becomes a link to a folder holding a file of
             // the icon's name.
             const fs::path victim = temp.path() / "victim";
             fs::create_directories(victim / "apps");
             WriteFile(victim / "apps/org.example.hostile.png", "precious\n");
             // The real 48x48 folder is replaced by a link. Unregister then meets a file of the
             // icon's name through the link, and it must not delete it.
             fs::remove_all(data() / "icons/hicolor/48x48");
             fs::create_symlink(victim, data() / "icons/hicolor/48x48");
             return std::vector<std::string>{"unregister", "org.example.hostile"};
         },
         0, "",
         [&] {
             EXPECT_EQ(ReadFile(temp.path() / "victim/apps/org.example.hostile.png"), "precious\n");
         }},
    };
    // Each case gets its own case1, case2, … folder, so leftovers from one case cannot meet
    // another.
    int number = 0;
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The data folder is emptied before each case, so only that case's files are judged.
        fs::remove_all(data());
        fs::create_directories(data());
        // makeBundle gives a registrable Probe.app, and `arrange` then changes it into the case.
        const fs::path app = makeBundle(temp.path() / ("case" + std::to_string(++number)), "Probe");
        const ProgramRun ran = appbundle(c.arrange(app));
        EXPECT_EQ(ExitStatus(ran), c.status) << ran.errors;
        EXPECT_NE(ran.errors.find(c.says), std::string::npos) << ran.errors;
        // Each message is one line.
        EXPECT_EQ(std::count(ran.errors.begin(), ran.errors.end(), '\n'),
                  ran.errors.empty() ? 0 : 1)
            << ran.errors;
        // Only an entry that a successful run actually wrote is validated.
        if (c.status == 0 && fs::exists(entry("org.example.hostile"))) {
            EXPECT_EQ(validate(entry("org.example.hostile")), "");
        }
        if (c.check) {
            c.check();
        }
    }
}

} // namespace
