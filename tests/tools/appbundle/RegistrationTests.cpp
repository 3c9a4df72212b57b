// appbundle register, list and unregister, run as users run them.

#include "AppbundleSupport.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

// The identifier every bundle here carries. Files that register writes are named after it, as in
// org.example.probe.png and org.example.probe.appbundle below.
constexpr const char* identifier = "org.example.probe";

// Adds a bundle builder and a checked register to AppbundleTest, whose temp, data(), entry(),
// appbundle() and validate() the tests use throughout.
class RegistrationTest : public AppbundleTest {
protected:
    // Builds Probe.app under temp/Apps with the shared identifier and passes options through, so a
    // test can choose the icon, display name or document types. Tests that build in a loop remove
    // temp/Apps first.
    fs::path bundle(const std::vector<std::string>& options = {}) {
        return makeIdentifiedBundle(temp.path() / "Apps", "Probe", identifier, options);
    }

    // Registers path and requires exit 0, printing stderr otherwise, and a desktop entry for which
    // validate returns an empty string. The ASSERT leaves only this helper, so the calling test
    // goes on after a failure here.
    void registerOk(const fs::path& path) {
        const ProgramRun run = appbundle({"register", path.string()});
        ASSERT_EQ(ExitStatus(run), 0) << run.errors;
        EXPECT_EQ(validate(entry(identifier)), "");
    }
};

// The display name and category given to the bundle become Name and Categories. The category
// public.app-category.developer-tools must come out as "Development;". TryExec must be the
// absolute launcher path, and with no icon given, Icon is empty.
TEST_F(RegistrationTest, EntryNamesTheBundleAndStartsIt) {
    const fs::path app = bundle(
        {"--display-name", "Probe Tool", "--category", "public.app-category.developer-tools"});
    registerOk(app);

    const fs::path launcher = app / "Contents/MacOS/Probe";
    EXPECT_EQ(EntryValue(entry(identifier), "Name"), "Probe Tool");
    EXPECT_EQ(EntryValue(entry(identifier), "TryExec"), launcher.string());
    EXPECT_EQ(EntryValue(entry(identifier), "Categories"), "Development;");
    EXPECT_EQ(EntryValue(entry(identifier), "Icon"), "");
    EXPECT_TRUE(launchEntry(entry(identifier)));
}

TEST_F(RegistrationTest, UnregisterLeavesTheDataFolderAsItWas) {
    // Someone else's entry and icon folders were there before.
    fs::create_directories(data() / "applications");
    fs::create_directories(data() / "icons/hicolor/48x48/apps");
    WriteFile(data() / "applications/other.desktop",
              "[Desktop Entry]\nType=Application\nName=Other\nExec=true\n");
    const std::set<std::string> before = TreeOf(data());
    // An .icns holding a 128 and a 16 pixel PNG; the check below expects the 128 pixel one in
    // 128x128.
    WriteFile(temp.path() / "Probe.icns",
              IcnsFile({{"ic07", PngImage(128)}, {"icp4", PngImage(16)}}));
    const fs::path app = bundle({"--icon", (temp.path() / "Probe.icns").string()});

    registerOk(app);
    const std::set<std::string> registered = TreeOf(data());
    // Registering over an existing registration must give the same tree, with nothing doubled or
    // left over.
    registerOk(app);
    EXPECT_EQ(TreeOf(data()), registered) << "registering twice gives the same files";
    // The 128 pixel image must be installed under the identifier's name.
    EXPECT_TRUE(registered.contains("icons/hicolor/128x128/apps/org.example.probe.png"));

    // Each pass unregisters, then registers again, so the next target has something to remove.
    for (const std::string& target : {app.string(), std::string(identifier)}) {
        SCOPED_TRACE(target);
        const ProgramRun run = appbundle({"unregister", target});
        EXPECT_EQ(ExitStatus(run), 0) << run.errors;
        EXPECT_EQ(TreeOf(data()), before);
        registerOk(app);
    }
}

// After the bundle is moved, list must report it as identifier, recorded path and "missing",
// separated by tabs. Registering the moved bundle must rewrite the same set of files with the new
// path, after which list says "present".
TEST_F(RegistrationTest, MovedBundleIsHiddenUntilRegisteredAgain) {
    const fs::path app = bundle();
    registerOk(app);
    const std::set<std::string> registered = TreeOf(data());
    const fs::path moved = temp.path() / "Elsewhere" / "Probe.app";
    fs::create_directories(moved.parent_path());
    fs::rename(app, moved);

    // With the bundle gone from its registered path, the entry must no longer launch.
    EXPECT_FALSE(launchEntry(entry(identifier))) << "the desktop no longer offers it";
    ProgramRun list = appbundle({"list"});
    EXPECT_EQ(list.output, std::string(identifier) + "\t" + app.string() + "\tmissing\n");

    registerOk(moved);
    // The same file set as before the move: registering again replaces files rather than adding to
    // them.
    EXPECT_EQ(TreeOf(data()), registered);
    EXPECT_EQ(EntryValue(entry(identifier), "TryExec"), (moved / "Contents/MacOS/Probe").string());
    EXPECT_TRUE(launchEntry(entry(identifier)));
    list = appbundle({"list"});
    EXPECT_EQ(list.output, std::string(identifier) + "\t" + moved.string() + "\tpresent\n");
}

// For each icon source, the files installed under icons/hicolor must be exactly the expected set.
// Each installed PNG's pixel side must match its folder's size, halved for folders ending in @2.
TEST_F(RegistrationTest, IconFilesHaveTheSizesTheirFoldersSay) {
    struct IconCase {
        const char* what;
        std::string fileName;
        std::string contents;
        // Relative paths of files only, not folders.
        std::set<std::string> installed; // under icons/hicolor
    };
    // A PNG cut to its first 60 bytes, which register must drop.
    const std::string damagedPng = PngImage(64).substr(0, 60);
    // In the .icns case the expected set shows what survives: the non-PNG data, the 100 pixel
    // image and the damaged PNG install nothing, the two 256 pixel images give a single 256x256
    // file, and the 1024 pixel image lands in 512x512@2.
    const IconCase cases[] = {
        {"a PNG", "icon.png", PngImage(48), {"48x48/apps/org.example.probe.png"}},
        {"an SVG",
         "icon.svg",
         "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n",
         {"scalable/apps/org.example.probe.svg"}},
        {"an .icns of PNG images, one size twice, one not PNG, one of no theme size",
         "icon.icns",
         IcnsFile({{"ic07", PngImage(128)},
                   {"is32", std::string(300, 'x')},
                   {"icp4", PngImage(16)},
                   {"ic13", PngImage(256)},
                   {"ic08", PngImage(256)},
                   {"ic10", PngImage(1024)},
                   {"icp6", PngImage(100)},
                   {"ic12", damagedPng}}),
         {"128x128/apps/org.example.probe.png", "16x16/apps/org.example.probe.png",
          "256x256/apps/org.example.probe.png", "512x512@2/apps/org.example.probe.png"}},
    };
    // Each case starts from a fresh Apps folder. The unregister at the end of the loop clears the
    // data folder for the next case.
    for (const IconCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(temp.path() / "Apps");
        WriteFile(temp.path() / c.fileName, c.contents);
        const fs::path app = bundle({"--icon", (temp.path() / c.fileName).string()});
        registerOk(app);

        std::set<std::string> installed;
        // TreeOf ends folder paths with "/", as the expected set in the damage test shows, so
        // those are skipped to keep only files.
        for (const std::string& path : TreeOf(data() / "icons/hicolor")) {
            if (!path.ends_with("/")) {
                installed.insert(path);
            }
        }
        EXPECT_EQ(installed, c.installed);
        for (const std::string& path : installed) {
            // The first path part is the size folder, such as "512x512@2" from
            // "512x512@2/apps/org.example.probe.png".
            const std::string folder = path.substr(0, path.find('/'));
            if (path.ends_with(".png")) {
                const unsigned side = PngSide(data() / "icons/hicolor" / path);
                // Worked example: a 1024 pixel PNG in 512x512@2 gives 1024/2 = 512, which matches
                // the folder with "@2" cut off. A 128 pixel PNG in 128x128 gives 128/1 = 128.
                const unsigned scale = folder.ends_with("@2") ? 2 : 1;
                EXPECT_EQ(std::to_string(side / scale) + "x" + std::to_string(side / scale),
                          folder.substr(0, folder.find('@')))
                    << path;
            }
        }
        // With an icon installed, the entry names it by the identifier, not by a path.
        EXPECT_EQ(EntryValue(entry(identifier), "Icon"), identifier);
        ASSERT_EQ(ExitStatus(appbundle({"unregister", identifier})), 0);
    }
}

// An unreadable icon must not stop register. It must give exit 0, one stderr line starting
// "appbundle: warning: icon ", an empty Icon key, a valid entry and no icons folder at all.
TEST_F(RegistrationTest, AnIconThatCannotBeReadIsSkippedWithOneWarning) {
    // All three contents go into a file named icon.png, so the name must not decide how it is
    // read. The third, per its label, is an .icns whose stated length does not fit its data.
    const std::pair<const char*, std::string> icons[] = {
        {"not an image", "just text"},
        {"a damaged PNG", PngImage(32).substr(0, 40)},
        {"an .icns whose length lies", "icns\xff\xff\xff\xff"
                                       "ic07\x7f\xff\xff\xff"},
    };
    for (const auto& [what, contents] : icons) {
        SCOPED_TRACE(what);
        fs::remove_all(temp.path() / "Apps");
        WriteFile(temp.path() / "icon.png", contents);
        const fs::path app = bundle({"--icon", (temp.path() / "icon.png").string()});
        const ProgramRun run = appbundle({"register", app.string()});

        EXPECT_EQ(ExitStatus(run), 0);
        // rfind(prefix, 0) == 0 is a starts-with test.
        EXPECT_EQ(run.errors.rfind("appbundle: warning: icon ", 0), 0u) << run.errors;
        // The first newline must be the last character, so stderr holds a single line.
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
        EXPECT_EQ(EntryValue(entry(identifier), "Icon"), "");
        EXPECT_EQ(validate(entry(identifier)), "");
        // When the only icon fails, not even the icons folder may be created.
        EXPECT_FALSE(fs::exists(data() / "icons"));
    }
}

// A FIFO where the icon should be must not block register. The run must not be killed, must exit
// 0, must warn "cannot be read", and must still write the entry.
TEST_F(RegistrationTest, AFifoForAnIconIsNeverWaitedOn) {
    const fs::path app = bundle();
    // The FIFO takes the name Probe.icns in Resources, which CFBundleIconFile "Probe" points at in
    // the plist written below; mkfifo returns 0 on success.
    ASSERT_EQ(mkfifo((app / "Contents/Resources/Probe.icns").c_str(), 0644), 0);
    // The bundle's Info.plist is mkbundle's; naming the icon needs a plist of our own.
    WritePlist(app / "Contents/Info.plist",
               StringDictionary({{"CFBundleExecutable", "Probe"},
                                 {"CFBundleIdentifier", identifier},
                                 {"CFBundleIconFile", "Probe"},
                                 {"ZQLaunchApp", "probe"}}),
               PlistFormat::xml);
    const ProgramRun run = appbundle({"register", app.string()});

    EXPECT_FALSE(run.killed);
    EXPECT_EQ(ExitStatus(run), 0);
    EXPECT_NE(run.errors.find("cannot be read"), std::string::npos) << run.errors;
    EXPECT_TRUE(fs::exists(entry(identifier)));
}

// A bundle that register must refuse, with text its error must contain.
struct RefusalCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> infoPlist; // empty: no Info.plist
    const char* reason;
};

// Each refusal must exit 1 with one stderr line that starts "appbundle: " and contains the case's
// reason. The data folder's tree must stay as it was before all the cases.
TEST_F(RegistrationTest, ABundleItCannotTakeIsOneLineAndNothingWritten) {
    const RefusalCase cases[] = {
        {"no Info.plist", {}, "has no readable Contents/Info.plist"},
        {"no identifier", {{"CFBundleExecutable", "Probe"}}, "has no CFBundleIdentifier"},
        {"an identifier that is a path",
         {{"CFBundleExecutable", "Probe"}, {"CFBundleIdentifier", "../../escape"}},
         "is not made of letters"},
        {"no launcher",
         {{"CFBundleExecutable", "Absent"}, {"CFBundleIdentifier", identifier}},
         "has no executable"},
        {"a C library newer than this machine's",
         {{"CFBundleExecutable", "Probe"},
          {"CFBundleIdentifier", identifier},
          {"ZQMinimumGlibcVersion", "99.1"}},
         "the bundle needs the C library (glibc) 99.1 or later, and this machine has "},
        {"another machine",
         {{"CFBundleExecutable", "Probe"},
          {"CFBundleIdentifier", identifier},
          {"ZQArchitectures", "s390x"}},
         "the bundle is for s390x, and this machine is "},
    };
    const std::set<std::string> before = TreeOf(data());
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds in its own folder named after its label, so bundles from earlier cases
        // are never in the way.
        const fs::path app = MakeBundle(temp.path() / c.what, "Probe");
        if (!c.infoPlist.empty()) {
            // Here the plist is written in binary form, so refusals are also checked for plists
            // that are not XML.
            WritePlist(app / "Contents/Info.plist", StringDictionary(c.infoPlist),
                       PlistFormat::binary);
        }
        const ProgramRun run = appbundle({"register", app.string()});

        EXPECT_EQ(ExitStatus(run), 1);
        EXPECT_EQ(run.errors.rfind("appbundle: ", 0), 0u) << run.errors;
        // The glibc and architecture reasons stop before the machine's own value, which differs
        // from machine to machine.
        EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
        EXPECT_EQ(TreeOf(data()), before);
    }
}

struct IdentifierCase {
    std::string identifier;
    bool taken; // by mkbundle and register alike
};

// mkbundle makes no bundle that register would refuse for its identifier, and
// both give the same reason.
TEST_F(RegistrationTest, MkbundleAndRegisterTakeTheSameIdentifiers) {
    // 200 letters is taken and 201 is not, so 200 is the longest identifier both tools accept. The
    // refused ones hold a space, a leading dot, path parts, non-ASCII bytes, a newline or a
    // semicolon.
    const IdentifierCase cases[] = {
        {"org.example.my-app_2", true},   {std::string(200, 'a'), true},
        {"org.example.my app", false},    {std::string(201, 'a'), false},
        {".org.example.hidden", false},   {"../../escape", false},
        {"org/example", false},           {"org.example.caf\xC3\xA9", false},
        {"org.example.new\nline", false}, {"org.example.semi;colon", false},
    };
    for (const IdentifierCase& c : cases) {
        SCOPED_TRACE(c.identifier);
        const fs::path folder = temp.path() / "Apps";
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Puts the probe program at temp/probe for mkbundle to wrap.
        CopyProbe(temp.path() / "probe");
        const ProgramRun made =
            RunProgram(APPINTERFACE_MKBUNDLE_PATH, work(),
                       {"--identifier", c.identifier, "-o", (folder / "Probe.app").string(),
                        (temp.path() / "probe").string()});
        // The same bundle with the identifier written into its Info.plist by hand.
        const fs::path byHand = makeIdentifiedBundle(folder, "ByHand", identifier);
        SetInfoValue(byHand, "CFBundleIdentifier", plist_new_string(c.identifier.c_str()));
        const ProgramRun registered = appbundle({"register", byHand.string()});
        if (c.taken) {
            EXPECT_EQ(ExitStatus(made), 0) << made.errors;
            EXPECT_EQ(ExitStatus(registered), 0) << registered.errors;
            EXPECT_TRUE(fs::exists(entry(c.identifier)));
            EXPECT_EQ(ExitStatus(appbundle({"unregister", c.identifier})), 0);
            continue;
        }
        EXPECT_EQ(ExitStatus(made), 1);
        EXPECT_FALSE(fs::exists(folder / "Probe.app"));
        // mkbundle's message ends by naming the option the bad value came from.
        const std::string tail = " (--identifier)\n";
        ASSERT_TRUE(made.errors.starts_with("mkbundle: the identifier '")) << made.errors;
        ASSERT_TRUE(made.errors.ends_with(tail)) << made.errors;
        EXPECT_EQ(made.errors.find('\n'), made.errors.size() - 1) << made.errors;
        // reason is the text between "mkbundle: " and the tail; sizeof on a string literal counts
        // its terminating NUL, hence the -1. For "mkbundle: X (--identifier)\n", reason is "X",
        // and register must print exactly "appbundle: X\n".
        const std::string reason = made.errors.substr(
            sizeof "mkbundle: " - 1, made.errors.size() - tail.size() - (sizeof "mkbundle: " - 1));
        EXPECT_EQ(ExitStatus(registered), 1);
        EXPECT_EQ(registered.errors, "appbundle: " + reason + "\n");
        // The same identifier from an Info.plist of the author's own.
        const fs::path authorPlist = temp.path() / "Author.plist";
        WritePlist(authorPlist, StringDictionary({{"CFBundleIdentifier", c.identifier}}),
                   PlistFormat::xml);
        // A third source of the same identifier: the author's plist through --info-plist. Here
        // mkbundle must name the key and the file instead of the option.
        const ProgramRun fromPlist =
            RunProgram(APPINTERFACE_MKBUNDLE_PATH, work(),
                       {"--info-plist", authorPlist.string(), "-o", (folder / "Probe.app").string(),
                        (temp.path() / "probe").string()});
        EXPECT_EQ(ExitStatus(fromPlist), 1);
        EXPECT_EQ(fromPlist.errors, "mkbundle: " + reason + " (CFBundleIdentifier in '" +
                                        authorPlist.string() + "')\n");
        EXPECT_FALSE(fs::exists(folder / "Probe.app"));
    }
}

// An entry appbundle did not write and a manifest listing a path outside the data folder must both
// be refused with exit 1. Both must be left untouched, as must the file the manifest names.
TEST_F(RegistrationTest, ARegistrationItDidNotMakeIsLeftAlone) {
    const fs::path app = bundle();
    fs::create_directories(data() / "applications");
    WriteFile(entry(identifier), "someone else's\n");
    // A manifest whose file line climbs out of the data folder. appbundle must call it damaged and
    // must not delete temp/outside.
    WriteFile(data() / "applications/org.example.probe.appbundle",
              "bundle /x\nfile ../../outside\n");
    WriteFile(temp.path() / "outside", "kept\n");

    ProgramRun run = appbundle({"register", app.string()});
    EXPECT_EQ(ExitStatus(run), 1);
    EXPECT_NE(run.errors.find("is damaged"), std::string::npos) << run.errors;
    EXPECT_EQ(ReadFile(entry(identifier)), "someone else's\n");
    EXPECT_EQ(ReadFile(temp.path() / "outside"), "kept\n");

    // With the manifest gone, the old entry remains, and register must recognise it as not its
    // own.
    fs::remove(data() / "applications/org.example.probe.appbundle");
    run = appbundle({"register", app.string()});
    EXPECT_EQ(ExitStatus(run), 1);
    EXPECT_NE(run.errors.find("was not written by appbundle"), std::string::npos) << run.errors;
    EXPECT_EQ(ReadFile(entry(identifier)), "someone else's\n");
}

// A way to damage a manifest, the text the complaint must contain, and whether unregister must
// leave the manifest in place.
struct DamageCase {
    const char* what;
    std::function<void(const fs::path& manifest)> damage;
    const char* reason;
    bool manifestStays; // a folder with something in it is not appbundle's to empty
};

// Each case registers, damages the manifest, then checks four things. list shows "damaged" and
// advises unregistering by identifier. Unregister by path, register and open each refuse on one
// line. Unregister by identifier takes out what is named after the identifier and leaves
// everything else.
TEST_F(RegistrationTest, ADamagedRegistrationIsNeverFollowedAndTakenOutByItsName) {
    const fs::path outside = temp.path() / "outside";
    // Reads the manifest, edits the text in memory and writes it back.
    const auto rewrite = [](const fs::path& manifest,
                            const std::function<void(std::string&)>& edit) {
        std::string text = ReadFile(manifest);
        edit(text);
        WriteFile(manifest, text);
    };
    // Makes a damage that inserts the line just before the last "end\n", so the end line is still
    // there but an unknown line precedes it. The inner lambda copies line because it outlives the
    // call that made it.
    const auto beforeEnd = [&](const std::string& line) {
        return [=](const fs::path& manifest) {
            rewrite(manifest,
                    [&](std::string& text) { text.insert(text.rfind("end\n"), line + "\n"); });
        };
    };
    const DamageCase cases[] = {
        {"edited: a line it does not write", beforeEnd("remove everything"),
         "a line appbundle does not write", false},
        {"listing a path outside the data folder", beforeEnd("file ../../outside"),
         "a path outside the data folder", false},
        {"listing an absolute path", beforeEnd("file " + outside.string()),
         "a path outside the data folder", false},
        {"cut short in a line",
         [&](const fs::path& manifest) {
             // Keeps two thirds of the text, which by the label leaves the last line unfinished.
             rewrite(manifest, [](std::string& text) { text.resize(text.size() * 2 / 3); });
         },
         "cut short", false},
        {"cut short at a line's end",
         [&](const fs::path& manifest) {
             // Drops the final end line and everything after it, so each remaining line is whole
             // but the end is missing.
             rewrite(manifest, [](std::string& text) { text.resize(text.rfind("end\n")); });
         },
         "cut short", false},
        {"emptied", [](const fs::path& manifest) { WriteFile(manifest, ""); }, "empty", false},
        {"replaced by a FIFO",
         [](const fs::path& manifest) {
             fs::remove(manifest);
             // Inside this void lambda, an ASSERT failure returns only from the damage step.
             ASSERT_EQ(mkfifo(manifest.c_str(), 0644), 0);
         },
         "not a file appbundle can read", false},
        {"replaced by an empty folder",
         [](const fs::path& manifest) {
             fs::remove(manifest);
             fs::create_directory(manifest);
         },
         "not a file appbundle can read", false},
        {"replaced by a folder with a file in it",
         [&](const fs::path& manifest) {
             fs::remove(manifest);
             fs::create_directory(manifest);
             WriteFile(manifest / "kept", "kept\n");
         },
         "not a file appbundle can read", true},
    };
    // Another application's entry was there before, and a file the damage names.
    fs::create_directories(data() / "applications");
    WriteFile(data() / "applications/other.desktop",
              "[Desktop Entry]\nType=Application\nName=Other\nExec=true\n");
    // Taken while only other.desktop is present. Probe.png is written to temp, not to the data
    // folder.
    const std::set<std::string> before = TreeOf(data());
    WriteFile(temp.path() / "Probe.png", PngImage(48));
    const fs::path app = bundle({"--icon", (temp.path() / "Probe.png").string()});
    const fs::path manifest = data() / "applications/org.example.probe.appbundle";
    // The advice each complaint about the damaged registration must carry, quoting the identifier.
    const std::string damaged = "appbundle unregister 'org.example.probe'";

    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Restores the outside file each round, so a damage that led to its deletion would show.
        WriteFile(outside, "kept\n");
        registerOk(app);
        ASSERT_TRUE(fs::exists(data() / "icons/hicolor/48x48/apps/org.example.probe.png"));
        c.damage(manifest);

        ProgramRun run = appbundle({"list"});
        // list prints the identifier, an empty path column and "damaged".
        EXPECT_EQ(run.output, std::string(identifier) + "\t\tdamaged\n");
        EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(damaged), std::string::npos) << run.errors;
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;

        // By any other name, when registered again or opened, it is not
        // followed; each says what to do, on one line.
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"unregister", app.string()},
              std::vector<std::string>{"register", app.string()},
              std::vector<std::string>{"open", identifier}}) {
            run = appbundle(command);
            EXPECT_EQ(ExitStatus(run), 1);
            // Unregister by path names the identifier in quotes; register and open must repeat the
            // unregister-by-identifier advice.
            EXPECT_NE(run.errors.find(command[0] == "unregister" ? "'org.example.probe'" : damaged),
                      std::string::npos)
                << run.errors;
            EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
        }

        run = appbundle({"unregister", identifier});
        // When the damaged manifest is a folder with a file in it, appbundle does not empty it, so
        // unregister exits 1. Either way it must still report taking out the files named after the
        // identifier.
        EXPECT_EQ(ExitStatus(run), c.manifestStays ? 1 : 0) << run.errors;
        EXPECT_NE(run.errors.find("took out the 2 files named after 'org.example.probe'"),
                  std::string::npos)
            << run.errors;
        EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
        EXPECT_FALSE(fs::exists(entry(identifier)));
        EXPECT_EQ(ReadFile(outside), "kept\n");
        // The starting tree, plus, when the manifest stays, its folder, its file and the two
        // shared files, with folders written ending in "/".
        std::set<std::string> expected = before;
        if (c.manifestStays) {
            // It still stands for a registration, so the shared files stay too.
            expected.insert({"applications/org.example.probe.appbundle/",
                             "applications/org.example.probe.appbundle/kept",
                             "applications/.appbundle-shared", "applications/mimeinfo.cache"});
        }
        EXPECT_EQ(TreeOf(data()), expected);
        // Removes the manifest whatever it became (file, FIFO or folder), so the next round
        // registers from scratch.
        fs::remove_all(manifest);
    }
}

// Unregistering a damaged registration must take out the identifier's entry, icons and MIME
// package. It must keep the document type's icon and the default setting, and name both in one
// warning line.
TEST_F(RegistrationTest, ADamagedRegistrationNamesWhatItLeaves) {
    // A document type's icon and a default are named after the type, not the
    // bundle: they may be another's, and stay.
    setenv("XDG_CONFIG_HOME", (temp.path() / "config").c_str(), 1);
    WriteFile(temp.path() / "Doc.png", PngImage(32));
    const fs::path app =
        bundle({"--pass-arguments", "--document-type",
                "Probe Doc:pdoc:application/x-probe-doc:" + (temp.path() / "Doc.png").string()});
    ASSERT_EQ(ExitStatus(appbundle({"register", "--default", app.string()})), 0);
    const fs::path manifest = data() / "applications/org.example.probe.appbundle";
    // The damage here is a line after the manifest's end.
    WriteFile(manifest, ReadFile(manifest) + "more\n");

    const ProgramRun run = appbundle({"unregister", identifier});
    unsetenv("XDG_CONFIG_HOME");

    EXPECT_EQ(ExitStatus(run), 0) << run.errors;
    // The MIME type's slash becomes a dash in the icon's file name.
    const fs::path icon = data() / "icons/hicolor/32x32/mimetypes/application-x-probe-doc.png";
    EXPECT_TRUE(fs::exists(icon));
    // The MIME package is named after the identifier, so it goes.
    EXPECT_FALSE(fs::exists(data() / "mime/packages/org.example.probe.xml"));
    EXPECT_EQ(run.errors, "appbundle: warning: the manifest '" + manifest.string() +
                              "' is damaged (a line after its end); took out the 2 files named "
                              "after 'org.example.probe' (entry, icons, MIME types); left what "
                              "may be another's: '" +
                              icon.string() + "', the default application of 1 type in '" +
                              (temp.path() / "config/mimeapps.list").string() + "'\n");
}

// A manifest with the older header and no end line must be unregistered fully and without any
// message.
TEST_F(RegistrationTest, AManifestOfAnEarlierReleaseIsStillFollowed) {
    // Its header promised no end line, and it has none.
    const fs::path app = bundle();
    registerOk(app);
    const fs::path manifest = data() / "applications/org.example.probe.appbundle";
    std::string text = ReadFile(manifest);
    // Erases from the last "end\n" to the end of the text, then replaces the first line with the
    // older header.
    text.erase(text.rfind("end\n"));
    text.replace(0, text.find('\n'),
                 "# Written by appbundle register; appbundle unregister removes what it lists.");
    WriteFile(manifest, text);

    const ProgramRun run = appbundle({"unregister", app.string()});

    EXPECT_EQ(ExitStatus(run), 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    // Even the folders register created must be gone.
    EXPECT_TRUE(TreeOf(data()).empty());
}

// A bundle path that no desktop entry can hold, as the last folder's name.
struct UnwritablePathCase {
    const char* what;
    std::string folderName;
};

// Three starting states are tried: no data folder, only ~/.local, and ~/.local/share. For each,
// registering a bundle whose path has a character no desktop entry can hold must fail and leave
// home's tree as it was, so no folder may be made before the refusal. A good register followed by
// unregister must then restore the same tree.
TEST_F(RegistrationTest, NothingIsLeftBehindNotEvenTheFoldersOfTheDataFolder) {
    const UnwritablePathCase refused[] = {
        {"a line break", "Apps\nNew"},
        {"an escape", "Apps\x1b[31m"},
        {"invalid UTF-8", "Apps\xff\xfe"},
    };
    // Each run starts from as much of the data folder's path as there is.
    const fs::path home = temp.path() / "home";
    const fs::path dataHome = home / ".local/share";
    // Puts the data folder inside temp/home for the rest of this test.
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    // Folders to create for each state; the first creates none, so even home/.local is missing.
    const std::vector<fs::path> present[] = {{}, {home / ".local"}, {dataHome}};
    WriteFile(temp.path() / "Probe.png", PngImage(32));
    const fs::path app = bundle({"--icon", (temp.path() / "Probe.png").string()});

    for (const std::vector<fs::path>& folders : present) {
        fs::remove_all(home);
        fs::create_directories(home);
        for (const fs::path& folder : folders) {
            fs::create_directories(folder);
        }
        SCOPED_TRACE(folders.empty() ? "no data folder" : folders.back().string());
        const std::set<std::string> before = TreeOf(home);

        for (const UnwritablePathCase& c : refused) {
            SCOPED_TRACE(c.what);
            // The bundle is moved into the badly named folder and moved back right after register,
            // whatever the result. The next case and the final register therefore find it at app.
            const fs::path moved = temp.path() / c.folderName / "Probe.app";
            fs::create_directories(moved.parent_path());
            fs::rename(app, moved);
            const ProgramRun run = appbundle({"register", moved.string()});
            fs::rename(moved, app);
            EXPECT_EQ(ExitStatus(run), 1) << run.errors;
            EXPECT_EQ(TreeOf(home), before);
        }

        ProgramRun run = appbundle({"register", app.string()});
        ASSERT_EQ(ExitStatus(run), 0) << run.errors;
        // The entry must land under the XDG_DATA_HOME set above.
        ASSERT_TRUE(fs::exists(dataHome / "applications" / (std::string(identifier) + ".desktop")));
        run = appbundle({"unregister", identifier});
        EXPECT_EQ(ExitStatus(run), 0) << run.errors;
        EXPECT_EQ(TreeOf(home), before);
    }
}

// data() and applications cannot be written by others, while icons can be written by anyone. So
// the unprivileged run can write icons but not the entry, and it must fail, take the icons back
// and print one line.
TEST_F(RegistrationTest, AReadOnlyDataFolderIsOneLineAndNothingHalfWritten) {
    // The unprivileged user must reach the bundle and the data folder.
    fs::permissions(temp.path(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    WriteFile(temp.path() / "Probe.png", PngImage(32));
    const fs::path app = bundle({"--icon", (temp.path() / "Probe.png").string()});
    fs::create_directories(data() / "applications");
    fs::permissions(data(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(data() / "applications",
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    // Icons could be written, the entry could not: the icons are taken back.
    fs::create_directories(data() / "icons");
    fs::permissions(data() / "icons", fs::perms::all);
    const std::set<std::string> before = TreeOf(data());

    // Runs register as the unprivileged user, so the owner's write permission does not apply to
    // it.
    const ProgramRun run = appbundle({"register", app.string()}, Unprivileged::CommandPrefix());

    EXPECT_EQ(ExitStatus(run), 73);
    EXPECT_EQ(run.errors.rfind("appbundle: cannot write ", 0), 0u) << run.errors;
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
    EXPECT_EQ(TreeOf(data()), before);
}

TEST_F(RegistrationTest, SystemRegistrationGoesToUsrLocalShareAndComesBack) {
    // Each run sees a scratch folder over /usr/local/share.
    const fs::path system = temp.path() / "system";
    fs::create_directories(system);
    // An empty prefix means unshare -m was refused, and the test is skipped.
    const std::string overSystem = overSystemShare(system);
    if (overSystem.empty()) {
        GTEST_SKIP() << "unshare -m is not permitted here";
    }
    const fs::path app = bundle();

    ProgramRun run = appbundle({"register", "--system", app.string()}, overSystem);
    ASSERT_EQ(ExitStatus(run), 0) << run.errors;
    const fs::path systemEntry = system / "applications" / (std::string(identifier) + ".desktop");
    EXPECT_EQ(validate(systemEntry), "");
    EXPECT_EQ(EntryValue(systemEntry, "TryExec"), (app / "Contents/MacOS/Probe").string());
    // A system registration writes nothing to the user's data folder.
    EXPECT_TRUE(TreeOf(data()).empty()) << "nothing in the user's data folder";

    run = appbundle({"list", "--system"}, overSystem);
    EXPECT_EQ(run.output, std::string(identifier) + "\t" + app.string() + "\tpresent\n");
    run = appbundle({"unregister", "--system", identifier}, overSystem);
    EXPECT_EQ(ExitStatus(run), 0) << run.errors;
    // Unregister with --system must leave the scratch folder empty.
    EXPECT_TRUE(TreeOf(system).empty());
}

// Both an identifier and a bundle path that were never registered are refused with exit 1 and "is
// not registered".
TEST_F(RegistrationTest, UnregisteringWhatIsNotRegisteredIsOneLine) {
    for (const std::string& target : {std::string(identifier), (temp.path() / "No.app").string()}) {
        const ProgramRun run = appbundle({"unregister", target});
        EXPECT_EQ(ExitStatus(run), 1);
        EXPECT_NE(run.errors.find("is not registered"), std::string::npos) << run.errors;
    }
}

} // namespace
