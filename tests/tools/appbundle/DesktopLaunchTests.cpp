// What the desktop sees of a registered bundle: the entry starts it, wherever
// it lies and whatever its path holds, in the user's language; and appbundle
// open starts a bundle as a user opens it.

#include "AppbundleSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

TEST_F(AppbundleTest, EntryStartsABundleWhosePathHoldsOddCharacters) {
    const std::pair<const char*, std::string> places[] = {
        {"plain", "Apps"},
        {"spaces and quotes", "My Apps/it's \"quoted\""},
        {"shell and field characters", "$HOME %f %% `true` back\\slash ;&|<>*?#()~"},
        {"non-ASCII letters", "Programme für Zoë/日本語"},
        {"a leading space and a tab", " lead\ttab"},
    };
    // Counts the places so each iteration registers under its own identifier, org.example.odd0 to
    // org.example.odd4, and an entry left by one place cannot satisfy the next.
    int n = 0;
    for (const auto& [what, folder] : places) {
        SCOPED_TRACE(what);
        const std::string identifier = "org.example.odd" + std::to_string(n++);
        const fs::path app = makeIdentifiedBundle(temp.path() / folder, "Odd Probe", identifier);
        const ProgramRun run = appbundle({"register", app.string()});
        ASSERT_EQ(ExitStatus(run), 0) << run.errors;
        EXPECT_EQ(validate(entry(identifier)), "");

        std::string ranAs;
        // A failing launch prints the entry's text, so the Exec line the launcher could not start
        // can be read next to the failure.
        EXPECT_TRUE(launchEntry(entry(identifier), &ranAs)) << ReadFile(entry(identifier));
        // The expected path is the probe under Contents/Resources rather than any Exec path, so
        // the check covers the whole chain from the entry to the item the bundle finally starts.
        EXPECT_EQ(ranAs, (app / "Contents/Resources/probe").string());
    }
}

// Documents and links reach the bundle through every launcher of entries,
// also those that read Exec word by word and take no quotes, wherever the
// bundle lies; and unregister takes back whatever the entry needed.
TEST_F(DesktopTest, EveryLauncherOpensDocumentsAndLinksWithTheBundle) {
    // The last folder mixes a quote, '=', '$', a field code and brackets, which a launcher that
    // honours quotes and one that splits Exec on spaces read differently.
    const std::pair<const char*, std::string> places[] = {
        {"a plain path", "Apps"},
        {"a space", "My Apps"},
        {"letters of other scripts", "Programme-für-Zoë/日本語"},
        {"quotes, field codes, '=' and a shell's characters", "it's $HOME %f `x` [a]=b"},
    };
    // ENTRY, ID and TARGET stand for the entry's path, its file name and what is opened.
    const std::pair<const char*, std::vector<std::string>> launchers[] = {
        {"gio open", {"/usr/bin/gio", "open", "TARGET"}},
        {"gtk-launch", {"/usr/bin/xvfb-run", "-a", "/usr/bin/gtk-launch", "ID", "TARGET"}},
        {"xdg-open on GNOME",
         {"/usr/bin/env", "XDG_CURRENT_DESKTOP=GNOME", "/usr/bin/xdg-open", "TARGET"}},
        {"xdg-open on a desktop it does not know",
         {"/usr/bin/env", "-u", "XDG_CURRENT_DESKTOP", "-u", "DESKTOP_SESSION", "DISPLAY=:4242",
          "/usr/bin/xdg-open", "TARGET"}},
        // dex starts an entry and takes no documents.
        {"dex", {"/usr/bin/dex", "ENTRY"}},
    };
    // The picture lies in a folder whose name holds a space, so its path needs quoting on every
    // launcher's way to the probe.
    const fs::path picture = temp.path() / "Pictures" / "a picture.png";
    fs::create_directories(picture.parent_path());
    WriteFile(picture, PngImage(16));
    // Each launcher that takes a target gets both a file path and a link of the registered scheme,
    // whose '?' and '=' must also arrive unchanged.
    const std::vector<std::string> targets = {picture.string(), "myapp://x?y=1"};

    int n = 0;
    for (const auto& [where, folder] : places) {
        SCOPED_TRACE(where);
        const std::string identifier = "org.example.viewer" + std::to_string(n++);
        const fs::path app = makeIdentifiedBundle(
            temp.path() / folder, "Viewer", identifier,
            {"--document-type", "Picture:png:image/png", "--url-scheme", "myapp"});
        // Snapshot of the data folder before registering, compared after unregister to show
        // nothing the entry needed, such as a link, is left behind.
        const std::set<std::string> before = TreeOf(data());
        // --default makes the bundle the handler the launchers choose for image/png and the
        // myscheme links, not some other application the system already has.
        const ProgramRun registered = appbundle({"register", "--default", app.string()});
        ASSERT_EQ(ExitStatus(registered), 0) << registered.errors;
        EXPECT_EQ(validate(entry(identifier)), "");

        for (const auto& [launcher, words] : launchers) {
            // A launcher with no TARGET word, such as dex, runs once with an empty target and must
            // start the probe with no arguments at all.
            const bool takesTarget = std::find(words.begin(), words.end(), "TARGET") != words.end();
            for (const std::string& target : takesTarget ? targets : std::vector<std::string>{""}) {
                SCOPED_TRACE(std::string(launcher) + " " + target);
                std::vector<std::string> arguments;
                // The first word is the program; the rest are copied with ENTRY replaced by the
                // entry's path, ID by its file name and TARGET by the document or link being
                // opened.
                for (const std::string& word : std::vector(words.begin() + 1, words.end())) {
                    arguments.push_back(word == "ENTRY"    ? entry(identifier).string()
                                        : word == "ID"     ? entry(identifier).filename().string()
                                        : word == "TARGET" ? target
                                                           : word);
                }
                // runStarting yields the launcher's own run together with the record the started
                // probe wrote; that record holds "pid" only when something actually started.
                const auto [run, record] = runStarting(words.front(), arguments);
                EXPECT_EQ(ExitStatus(run), 0) << run.output << run.errors;
                // ASSERT ends the test before record.at reads keys from a record that has none.
                ASSERT_TRUE(record.contains("pid")) << ReadFile(entry(identifier)) << run.errors;
                EXPECT_EQ(record.at("program"), (app / "Contents/Resources/probe").string());
                // Whatever way the launcher split or unquoted Exec, the probe must see the target
                // as exactly one argument.
                EXPECT_EQ(ProbeArguments(record), takesTarget ? std::vector<std::string>{target}
                                                              : std::vector<std::string>{});
            }
        }

        // Unregister is given only the identifier, not the bundle's path.
        ASSERT_EQ(ExitStatus(appbundle({"unregister", identifier})), 0);
        // Equal trees mean every file and link that register created was removed, and nothing else
        // in the data folder changed.
        EXPECT_EQ(TreeOf(data()), before);
    }
}

// The link an entry starts follows the bundle's registration: the entry is
// hidden once the bundle is gone, and a bundle registered again where its path
// needs no link leaves none behind.
TEST_F(AppbundleTest, TheLinkAnEntryStartsComesAndGoesWithTheNeedForIt) {
    const std::string identifier = "org.example.linked";
    // The link sits in the applications folder as <identifier>.launcher; the test expects it only
    // while the bundle's path needs quoting.
    const fs::path link = data() / "applications" / (identifier + ".launcher");
    const std::set<std::string> before = TreeOf(data());
    const fs::path spaced = makeIdentifiedBundle(temp.path() / "My Apps", "Viewer", identifier);
    ASSERT_EQ(ExitStatus(appbundle({"register", spaced.string()})), 0);
    // "My Apps" holds a space, so register has to create the link for the entry to start.
    EXPECT_TRUE(fs::is_symlink(link));

    const fs::path plain = temp.path() / "Apps" / "Viewer.app";
    fs::create_directories(plain.parent_path());
    // After the move the registration still names the old path, and the entry must then fail to
    // start instead of starting something else.
    fs::rename(spaced, plain);
    EXPECT_FALSE(launchEntry(entry(identifier))) << "the desktop no longer offers it";

    ASSERT_EQ(ExitStatus(appbundle({"register", plain.string()})), 0);
    // symlink_status looks at the link itself; plain exists would follow a dangling link, report
    // false and hide a link that was left behind.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    // With no space in the path, Exec names the bundle's executable directly and unquoted.
    EXPECT_EQ(EntryValue(entry(identifier), "Exec"), (plain / "Contents/MacOS/Viewer").string());
    std::string ranAs;
    EXPECT_TRUE(launchEntry(entry(identifier), &ranAs));
    EXPECT_EQ(ranAs, (plain / "Contents/Resources/probe").string());

    ASSERT_EQ(ExitStatus(appbundle({"unregister", identifier})), 0);
    // The data folder returns to the first snapshot although the bundle was registered twice at
    // two different paths.
    EXPECT_EQ(TreeOf(data()), before);
}

// Where the data folder's own path needs quoting, no link there can stand in
// Exec unquoted: the entry names the launcher quoted, which the launchers that
// take quotes start, and register says what the others cannot do.
TEST_F(AppbundleTest, ADataFolderWhosePathNeedsQuotingIsNamedWhereItMatters) {
    const fs::path quotedData = temp.path() / "my data";
    // The data folder now has a space in its path, so a link placed there could not stand in Exec
    // unquoted either.
    setenv("XDG_DATA_HOME", quotedData.c_str(), 1);
    // Each folder is paired with whether register should warn: "Apps" can be named directly in
    // Exec, "My Apps" cannot, and neither can the data folder.
    const std::pair<std::string, bool> places[] = {{"Apps", false}, {"My Apps", true}};
    int n = 0;
    for (const auto& [folder, warned] : places) {
        SCOPED_TRACE(folder);
        const std::string identifier = "org.example.quoted" + std::to_string(n++);
        const fs::path app = makeIdentifiedBundle(temp.path() / folder, "Viewer", identifier);
        const ProgramRun run = appbundle({"register", app.string()});
        ASSERT_EQ(ExitStatus(run), 0) << run.errors;
        // The warning must be exactly this one line; for the plain folder stderr must stay empty.
        EXPECT_EQ(run.errors,
                  warned ? "appbundle: warning: neither '" + app.string() +
                               "' nor the data folder '" + quotedData.string() +
                               "' has a path that desktop entries can hold unquoted: xdg-open on "
                               "a desktop it does not know cannot open documents with the bundle\n"
                         : "");
        // The entry is looked up under the new data folder rather than through entry().
        const fs::path desktop = quotedData / "applications" / (identifier + ".desktop");
        EXPECT_EQ(validate(desktop), "");
        std::string ranAs;
        EXPECT_TRUE(launchEntry(desktop, &ranAs)) << ReadFile(desktop);
        EXPECT_EQ(ranAs, (app / "Contents/Resources/probe").string());
    }
}

TEST_F(AppbundleTest, EntryCarriesTheNameOfEveryLocalization) {
    // French and Brazilian Portuguese names come from command-line options, the Portuguese one
    // with quotes that the entry must carry.
    const fs::path app =
        makeBundle(temp.path() / "Apps", "Probe",
                   {"--identifier", "org.example.names", "--display-name", "Probe",
                    "--localized-name", "fr=Sonde", "--localized-name", "pt-BR=Sonda \"nova\""});
    // A strings file as a Mac writes it: UTF-16 with a byte-order mark.
    const std::u16string german =
        u"/* Deutsch */\n\"CFBundleDisplayName\" = \"Sonde für \\\"Größe\\\"\";\n";
    // The file is written as UTF-16 little-endian by hand: the BOM, then each code unit low byte
    // first, so 'ü' (U+00FC) becomes the bytes FC 00; every character here fits in one unit.
    std::string utf16 = "\xFF\xFE";
    for (char16_t unit : german) {
        utf16 += static_cast<char>(unit & 0xFF);
        utf16 += static_cast<char>(unit >> 8);
    }
    fs::create_directories(app / "Contents/Resources/de.lproj");
    WriteFile(app / "Contents/Resources/de.lproj/InfoPlist.strings", utf16);
    // Hostile strings files are as if absent.
    fs::create_directories(app / "Contents/Resources/it.lproj");
    // The Italian file has an unterminated string followed by 5000 quote characters.
    WriteFile(app / "Contents/Resources/it.lproj/InfoPlist.strings",
              "\"CFBundleDisplayName\" = \"unterminated;\n" + std::string(5000, '"'));
    fs::create_directories(app / "Contents/Resources/es.lproj");
    // The length-taking constructor keeps the embedded zero bytes that a plain literal would end
    // at; these four bytes form the whole Spanish file.
    WriteFile(app / "Contents/Resources/es.lproj/InfoPlist.strings",
              std::string("\0\0\xFE\xFF", 4));

    setenv("LANGUAGE", "fr", 1); // the plain Name must not depend on who registers
    const ProgramRun run = appbundle({"register", app.string()});
    // LANGUAGE is unset right after the run, so later registrations in the suite do not see it.
    unsetenv("LANGUAGE");
    ASSERT_EQ(ExitStatus(run), 0) << run.errors;
    const fs::path desktop = entry("org.example.names");
    EXPECT_EQ(validate(desktop), "");
    EXPECT_EQ(EntryValue(desktop, "Name"), "Probe");
    // The German name comes from the UTF-16 file, with its escaped quotes turned back into plain
    // ones.
    EXPECT_EQ(EntryValue(desktop, "Name[de]"), "Sonde für \"Größe\"");
    EXPECT_EQ(EntryValue(desktop, "Name[fr]"), "Sonde");
    // The tag pt-BR from the option becomes the locale form pt_BR in the key.
    EXPECT_EQ(EntryValue(desktop, "Name[pt_BR]"), "Sonda \"nova\"");
    // Neither broken strings file may add a localized name; the value read back is expected to be
    // empty.
    EXPECT_EQ(EntryValue(desktop, "Name[it]"), "");
    EXPECT_EQ(EntryValue(desktop, "Name[es]"), "");
}

// OpenTest adds nothing to AppbundleTest; it only gives the open tests their own suite name.
class OpenTest : public AppbundleTest {};

TEST_F(OpenTest, OpensByPathAndByNameWithTheLaunchersStatus) {
    // Placing "Here" in the working folder lets open find it by bare name, with or without the
    // .app extension.
    makeBundle(work(), "Here");
    const fs::path elsewhere = makeBundle(temp.path() / "Apps", "There");
    const std::pair<const char*, std::string> targets[] = {
        {"a name in the working folder", "Here"},
        {"a name with its extension", "Here.app"},
        {"a path", elsewhere.string()},
    };
    for (const auto& [what, target] : targets) {
        SCOPED_TRACE(what);
        const ProgramRun run = appbundle({"open", target});
        EXPECT_EQ(ExitStatus(run), 0) << run.errors;
        int status = 0;
        // Loops until WaitForAdopted reports no child left, so the probe has written its record
        // before the marker is read.
        while (WaitForAdopted(status)) {
        }
        EXPECT_TRUE(ReadProbeRecord(marker()).contains("pid"));
        // Removing the marker makes the next target prove its own start and not reuse the last
        // record.
        fs::remove(marker());
    }
}

TEST_F(OpenTest, ANameFoundNowhereIsOneLineAndStatusOne) {
    // HOME points at the scratch folder, so ~/Applications holds nothing, yet the message still
    // shows it spelled with '~'.
    setenv("HOME", temp.path().c_str(), 1);
    const ProgramRun run = appbundle({"open", "Nowhere"});
    EXPECT_EQ(ExitStatus(run), 1);
    EXPECT_EQ(run.errors, "appbundle: no application named 'Nowhere' in ., ~/Applications, "
                          "/usr/local/Applications, /Applications, and none registered by "
                          "that name\n");
}

TEST_F(OpenTest, ANameRegisteredWhereNothingLiesNowIsOneLineAndStatusOne) {
    const fs::path app = makeIdentifiedBundle(temp.path() / "Apps", "Moved", "org.example.moved");
    ASSERT_EQ(ExitStatus(appbundle({"register", app.string()})), 0);
    // The bundle is moved while its registration still names the old path, so open finds the name
    // registered but nothing lies there.
    fs::rename(app, temp.path() / "Apps/Elsewhere.app");
    const ProgramRun run = appbundle({"open", "Moved"});
    EXPECT_EQ(ExitStatus(run), 1);
    EXPECT_EQ(run.errors, "appbundle: 'Moved' is registered at '" + app.string() +
                              "', which is no longer there: unregister it (appbundle "
                              "unregister org.example.moved) or register it where it now lies\n");
}

TEST_F(OpenTest, TheLaunchersFailureIsItsStatus) {
    const fs::path app = MakeBundle(temp.path(), "Broken");
    // A bundle that would start its item, with a launcher that ends with a
    // status of its own.
    CopyProbe(app / "Contents/Resources/probe");
    // Info.plist is rewritten so CFBundleExecutable names the Broken script and ZQLaunchApp names
    // the probe.
    WritePlist(app / "Contents/Info.plist",
               StringDictionary({{"CFBundleExecutable", "Broken"}, {"ZQLaunchApp", "probe"}}),
               PlistFormat::xml);
    // The script ends with status 7; owner_all lets the owner execute it.
    WriteFile(app / "Contents/MacOS/Broken", "#!/bin/sh\nexit 7\n");
    fs::permissions(app / "Contents/MacOS/Broken", fs::perms::owner_all);
    const ProgramRun run = appbundle({"open", app.string()});
    // open must pass the launcher's own status, 7, through instead of a status of its own.
    EXPECT_EQ(ExitStatus(run), 7);
}

} // namespace
