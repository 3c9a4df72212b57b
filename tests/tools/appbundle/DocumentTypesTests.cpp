// A registered bundle that opens documents and links: its types reach the
// desktop's own tools (the shared MIME database, gio, xdg-mime), documents and
// links reach its item through the launcher, and unregister takes it all back.

#include "AppbundleSupport.h"
#include "DocumentTypes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// Every test here registers under this identifier; noteType is the MIME type expected for the
// exported org.example.note, also used to name its icon as application-x-org.example.note.
const std::string identifier = "org.example.notes";
const std::string noteType = "application/x-org.example.note";

// The keys of the plist dictionary `dictXml` added to the bundle's Info.plist.
void addInfoKeys(const fs::path& bundle, const std::string& dictXml) {
    // The existing Info.plist is read, the XML dict is parsed and merged into it, and the result
    // is written back as XML.
    const fs::path path = bundle / "Contents/Info.plist";
    Plist info = ReadPlist(path);
    // A fatal assertion in a void helper returns only from the helper, so the calling test goes on
    // and fails at its own checks.
    ASSERT_TRUE(info);
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" + dictXml + "</plist>";
    plist_t extra = nullptr;
    // extra starts null, so the check below catches a dictionary that did not parse.
    plist_from_xml(xml.c_str(), static_cast<uint32_t>(xml.size()), &extra);
    ASSERT_NE(extra, nullptr) << xml;
    plist_t target = info.get();
    plist_dict_merge(&target, extra);
    plist_free(extra);
    // The merged plist is always written as XML, whatever format the file had.
    WritePlist(path, info, PlistFormat::xml);
}

// The key the bundle needs before its entry takes documents; without it the entry gets no MimeType
// and no field code in Exec.
const std::string passesArguments = "<key>ZQLaunchPassesArguments</key><true/>";

// An exported note type with XML's own characters in its description, opened
// as an Editor; PNG images as a Viewer; one URL scheme.
const std::string noteTypes = R"(
<key>UTExportedTypeDeclarations</key><array><dict>
  <key>UTTypeIdentifier</key><string>org.example.note</string>
  <key>UTTypeDescription</key><string>Note &lt;draft&gt; &amp; "quoted" 'text'</string>
  <key>UTTypeConformsTo</key><array><string>public.plain-text</string></array>
  <key>UTTypeIconFile</key><string>note</string>
  <key>)" + std::string(kTypeTagsKey) +
                              R"(</key><dict>
    <key>public.filename-extension</key><array><string>pnote</string></array>
  </dict>
</dict></array>
<key>CFBundleDocumentTypes</key><array>
  <dict><key>CFBundleTypeName</key><string>Note</string>
        <key>CFBundleTypeRole</key><string>Editor</string>
        <key>LSItemContentTypes</key><array><string>org.example.note</string></array></dict>
  <dict><key>CFBundleTypeName</key><string>Image</string>
        <key>CFBundleTypeRole</key><string>Viewer</string>
        <key>LSItemContentTypes</key><array><string>public.png</string></array></dict>
  <dict><key>CFBundleTypeName</key><string>Listed only</string>
        <key>CFBundleTypeRole</key><string>None</string>
        <key>LSItemContentTypes</key><array><string>public.jpeg</string></array></dict>
</array>
<key>CFBundleURLTypes</key><array><dict>
  <key>CFBundleURLName</key><string>Probe links</string>
  <key>CFBundleURLSchemes</key><array><string>myscheme</string></array>
</dict></array>)";

// DocumentTypesTest adds three helpers: building the notes bundle, reading a tool's answer and
// opening a target through gio.
class DocumentTypesTest : public DesktopTest {
protected:
    fs::path notesBundle(const std::string& keys) {
        // Each call makes a new Notes bundle in temp/Apps; callers that build several per test
        // clear that folder first.
        const fs::path app = makeIdentifiedBundle(temp.path() / "Apps", "Notes", identifier);
        addInfoKeys(app, "<dict>" + keys + "</dict>");
        return app;
    }

    // A tool's first line of output.
    std::string ask(const fs::path& program, const std::vector<std::string>& arguments) const {
        const ProgramRun run = RunProgram(program, work(), arguments);
        // With no newline, find returns npos and substr keeps the whole output; an empty output
        // gives an empty string.
        return run.output.substr(0, run.output.find('\n'));
    }

    // Opens `target` with gio as the desktop does: the arguments the probe got.
    std::vector<std::string> gioOpen(const std::string& target) {
        // runStarting starts gio and collects the record the probe wrote, if any.
        const auto [run, record] = runStarting("/usr/bin/gio", {"open", target});
        EXPECT_EQ(ExitStatus(run), 0) << run.errors;
        if (record.empty()) {
            // The marker text stands in when nothing started, so the comparison fails with a
            // readable value and no empty list.
            return {"(nothing started)"};
        }
        return ProbeArguments(record);
    }
};

TEST_F(DocumentTypesTest, RegisteredTypesReachTheDesktopsToolsAndUnregisterTakesThemBack) {
    const fs::path app = notesBundle(passesArguments + noteTypes);
    WriteFile(app / "Contents/Resources/note.png", PngImage(48));
    fs::create_directories(app / "Contents/Resources/de.lproj");
    // The German strings file is keyed by the raw description, so the type's translated comment
    // must still be found after XML escaping.
    WriteFile(app / "Contents/Resources/de.lproj/InfoPlist.strings",
              "\"Note <draft> & \\\"quoted\\\" 'text'\" = \"Notiz <Entwurf>\";\n");
    // Another application's default in the same file stays as it is.
    const std::string otherDefaults = "[Default Applications]\ntext/html=other.desktop;\n"
                                      "image/png=viewer.desktop;\n\n[Added Associations]\n"
                                      "image/png=viewer.desktop;\n";
    // The user's list already names other applications for text/html and image/png; --default must
    // take over image/png and restore it later.
    WriteFile(mimeApps(), otherDefaults);
    const std::set<std::string> before = TreeOf(data());

    const ProgramRun run = appbundle({"register", "--default", app.string()});
    ASSERT_EQ(ExitStatus(run), 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const fs::path desktop = entry(identifier);
    EXPECT_EQ(validate(desktop), "");
    // The order follows the declarations: the exported note type, PNG, then the scheme; JPEG,
    // whose role is None, is left out.
    EXPECT_EQ(EntryValue(desktop, "MimeType"), noteType + ";image/png;x-scheme-handler/myscheme;");
    // Exec ends with %U because the bundle passes its arguments.
    EXPECT_THAT(EntryValue(desktop, "Exec"), ::testing::EndsWith(" %U"));
    const std::string package = ReadFile(data() / "mime/packages" / (identifier + ".xml"));
    EXPECT_THAT(package, ::testing::HasSubstr(
                             "Note &lt;draft&gt; &amp; &quot;quoted&quot; &apos;text&apos;"));
    EXPECT_THAT(package, ::testing::HasSubstr("<sub-class-of type=\"text/plain\"/>"));
    EXPECT_THAT(package,
                ::testing::HasSubstr("<comment xml:lang=\"de\">Notiz &lt;Entwurf&gt;</comment>"));
    EXPECT_THAT(package, ::testing::HasSubstr("<icon name=\"application-x-org.example.note\"/>"));
    // The 48-pixel note.png is installed as the type's icon, named after its MIME type with the
    // slash turned into a dash.
    EXPECT_EQ(PngSide(data() / "icons/hicolor/48x48/mimetypes/application-x-org.example.note.png"),
              48u);

    const fs::path note = temp.path() / "notes" / "first.pnote";
    fs::create_directories(note.parent_path());
    WriteFile(note, "some words\n");
    // xdg-mime reports the note type for .pnote, showing the glob reached the shared MIME
    // database.
    EXPECT_EQ(ask("/usr/bin/xdg-mime", {"query", "filetype", note.string()}), noteType);
    const ProgramRun info =
        RunProgram("/usr/bin/gio", work(), {"info", "-a", "standard::content-type", note.string()});
    EXPECT_THAT(info.output, ::testing::HasSubstr("standard::content-type: " + noteType));
    const ProgramRun handlers = RunProgram("/usr/bin/gio", work(), {"mime", noteType});
    EXPECT_THAT(handlers.output, ::testing::HasSubstr(identifier + ".desktop"));
    const std::string defaults = ReadFile(mimeApps());
    EXPECT_THAT(defaults, ::testing::HasSubstr(noteType + "=" + identifier + ".desktop;"));
    EXPECT_THAT(defaults, ::testing::HasSubstr("image/png=" + identifier + ".desktop;"));
    EXPECT_THAT(defaults, ::testing::HasSubstr("text/html=other.desktop;"));
    // The JPEG type with role None gets no default line at all.
    EXPECT_THAT(defaults, ::testing::Not(::testing::HasSubstr("image/jpeg")));

    // Names with a space, quotes, '%', '$' and non-ASCII letters must each reach the probe as one
    // argument, unchanged.
    const std::string names[] = {
        "plain.pnote",      "with spaces.pnote", "it's \"quoted\".pnote",
        "100% $HOME.pnote", "Grüße 日本.pnote",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const fs::path document = note.parent_path() / name;
        WriteFile(document, "words\n");
        EXPECT_EQ(gioOpen(document.string()), std::vector<std::string>{document.string()});
    }
    // The registered scheme's link reaches the probe whole, its '?' included.
    EXPECT_EQ(gioOpen("myscheme://x?y"), std::vector<std::string>{"myscheme://x?y"});

    const ProgramRun removal = appbundle({"unregister", identifier});
    ASSERT_EQ(ExitStatus(removal), 0) << removal.errors;
    EXPECT_EQ(TreeOf(data()), before);
    // The list is byte for byte as written, so image/png goes back to viewer.desktop.
    EXPECT_EQ(ReadFile(mimeApps()), otherDefaults);
}

TEST_F(DocumentTypesTest, DefaultsComeBackOnlyWhereTheyAreStillTheBundles) {
    const fs::path app = notesBundle(passesArguments + noteTypes);
    const std::string original = "[Default Applications]\nimage/png=viewer.desktop;\n";
    WriteFile(mimeApps(), original);
    // ours is "org.example.notes.desktop;", the way the bundle's entry appears in each default
    // line.
    const std::string ours = identifier + ".desktop;";

    // Registered twice: the second keeps the first's record of what was there.
    ASSERT_EQ(ExitStatus(appbundle({"register", "--default", app.string()})), 0);
    // The second register sees the first's defaults in the list; it must not record those as what
    // was there, or unregister would put them back.
    ASSERT_EQ(ExitStatus(appbundle({"register", "--default", app.string()})), 0);
    ASSERT_EQ(ExitStatus(appbundle({"unregister", identifier})), 0);
    EXPECT_EQ(ReadFile(mimeApps()), original);

    // Again without --default: the defaults go back at once.
    ASSERT_EQ(ExitStatus(appbundle({"register", "--default", app.string()})), 0);
    EXPECT_THAT(ReadFile(mimeApps()), ::testing::HasSubstr("image/png=" + ours));
    // Registering again without --default removes the defaults set before, leaving the original
    // list.
    ASSERT_EQ(ExitStatus(appbundle({"register", app.string()})), 0);
    EXPECT_EQ(ReadFile(mimeApps()), original);

    // A default the user chose since is theirs to keep.
    ASSERT_EQ(ExitStatus(appbundle({"register", "--default", app.string()})), 0);
    std::string chosen = ReadFile(mimeApps());
    // This mimics a user who replaced the bundle's image/png default by hand with chosen.desktop.
    chosen.replace(chosen.find("image/png=" + ours), ("image/png=" + ours).size(),
                   "image/png=chosen.desktop;");
    WriteFile(mimeApps(), chosen);
    ASSERT_EQ(ExitStatus(appbundle({"unregister", identifier})), 0);
    // The user's choice stays, while the bundle's note default is removed and viewer.desktop is
    // not brought back over chosen.desktop.
    EXPECT_EQ(ReadFile(mimeApps()), "[Default Applications]\nimage/png=chosen.desktop;\n");
}

TEST_F(DocumentTypesTest, WithoutTheKeyTheEntryTakesNoDocuments) {
    // The same types as before, but without ZQLaunchPassesArguments.
    const fs::path app = notesBundle(noteTypes);

    const ProgramRun run = appbundle({"register", "--default", app.string()});

    ASSERT_EQ(ExitStatus(run), 0) << run.errors;
    // The warning names the missing key.
    EXPECT_THAT(run.errors, ::testing::HasSubstr("ZQLaunchPassesArguments"));
    EXPECT_EQ(EntryValue(entry(identifier), "MimeType"), "");
    EXPECT_THAT(EntryValue(entry(identifier), "Exec"), ::testing::Not(::testing::HasSubstr("%")));
    // Without documents there are no defaults, so not even an empty list is created.
    EXPECT_FALSE(fs::exists(mimeApps()));
}

TEST_F(DocumentTypesTest, HostileValuesGiveWarningsNeverABrokenFile) {
    // An extension of 100000 characters checks that warnings cut values short and the files stay
    // usable.
    const std::string longExtension(100000, 'x');
    const fs::path app = notesBundle(passesArguments + R"(
<key>CFBundleDocumentTypes</key><array>
  <string>not a dictionary</string>
  <integer>7</integer>
  <dict><key>CFBundleTypeName</key><string>Odd</string>
        <key>CFBundleTypeMIMETypes</key><array><string>notamime</string>
          <string>text/x-fine</string><string>text/bad;MimeType=x</string></array></dict>
  <dict><key>CFBundleTypeName</key><string>Long</string>
        <key>CFBundleTypeExtensions</key><array><string>)" +
                                     longExtension +
                                     R"(</string></array></dict>
</array>
<key>UTExportedTypeDeclarations</key><array>
  <dict><key>UTTypeIdentifier</key><string>bad id/&lt;x&gt;</string></dict>
  <dict><key>UTTypeIdentifier</key><string>org.example.odd</string>
        <key>UTTypeDescription</key><string>]]&gt; &lt;/comment&gt;&lt;x&gt;
second line</string>
        <key>)" + std::string(kTypeTagsKey) +
                                     R"(</key><dict>
          <key>public.filename-extension</key><array><string>a"b</string>
            <string>*</string><string>)" +
                                     longExtension +
                                     R"(</string></array></dict></dict>
</array>
<key>CFBundleURLTypes</key><array>
  <dict><key>CFBundleURLSchemes</key><array><string>my:scheme</string>
    <string>good-scheme</string><string>with space</string></array></dict>
  <string>not a dictionary</string>
</array>)");

    const ProgramRun run = appbundle({"register", app.string()});

    ASSERT_EQ(ExitStatus(run), 0) << run.errors;
    // Only the start of the long extension's warning is matched, since the value is cut in the
    // message.
    const std::string warnings[] = {
        "CFBundleDocumentTypes item 0 is not a dictionary",
        "CFBundleDocumentTypes item 1 is not a dictionary",
        "'notamime' is not a MIME type",
        "'text/bad;MimeType=x' is not a MIME type",
        "the extension 'xxxxxxxxxx",
        "type 'bad id/<x>' is not a type identifier",
        "'my:scheme' is not a URL scheme",
        "'with space' is not a URL scheme",
        "CFBundleURLTypes item 1 is not a dictionary",
    };
    for (const std::string& warning : warnings) {
        EXPECT_THAT(run.errors, ::testing::HasSubstr(warning));
    }
    std::istringstream lines(run.errors);
    std::string line;
    while (std::getline(lines, line)) {
        EXPECT_THAT(line, ::testing::StartsWith("appbundle: warning: "));
        // Every stderr line is a warning and under 300 characters, so the long extension is never
        // echoed whole.
        EXPECT_LT(line.size(), 300u);
    }
    const fs::path desktop = entry(identifier);
    EXPECT_EQ(validate(desktop), "");
    // Only text/x-fine and good-scheme survive; every bad MIME type, scheme and the too-long
    // extension is dropped.
    EXPECT_EQ(EntryValue(desktop, "MimeType"), "text/x-fine;x-scheme-handler/good-scheme;");
    // The database took the package: the odd type is there, with its glob.
    const fs::path file = temp.path() / "doc.a\"b";
    WriteFile(file, "words\n");
    EXPECT_EQ(ask("/usr/bin/xdg-mime", {"query", "filetype", file.string()}),
              "application/x-org.example.odd");
    // The description reaches the MIME database XML-escaped, with its line break turned into a
    // space.
    EXPECT_THAT(ReadFile(data() / "mime/application/x-org.example.odd.xml"),
                ::testing::HasSubstr("]]&gt; &lt;/comment&gt;&lt;x&gt; second line"));
}

TEST_F(DocumentTypesTest, AThousandDeclaredTypesRegister) {
    std::string declarations = "<key>UTExportedTypeDeclarations</key><array>";
    std::string documents = "<key>CFBundleDocumentTypes</key><array>";
    // Each of the thousand types gets its own extension k0 to k999 and its own document type.
    for (int i = 0; i < 1000; ++i) {
        const std::string id = "org.example.kind" + std::to_string(i);
        declarations += "<dict><key>UTTypeIdentifier</key><string>" + id + "</string><key>" +
                        kTypeTagsKey + "</key><dict><key>public.filename-extension</key><string>k" +
                        std::to_string(i) + "</string></dict></dict>";
        // LSItemContentTypes is given here as a single string, not an array.
        documents += "<dict><key>LSItemContentTypes</key><string>" + id + "</string></dict>";
    }
    const fs::path app =
        notesBundle(passesArguments + declarations + "</array>" + documents + "</array>");

    const ProgramRun run = appbundle({"register", app.string()});

    ASSERT_EQ(ExitStatus(run), 0) << run.errors;
    EXPECT_EQ(validate(entry(identifier)), "");
    const fs::path file = temp.path() / "last.k999";
    WriteFile(file, "words\n");
    // The last type, kind999, resolving shows all thousand reached the database.
    EXPECT_EQ(ask("/usr/bin/xdg-mime", {"query", "filetype", file.string()}),
              "application/x-org.example.kind999");
    EXPECT_EQ(ExitStatus(appbundle({"unregister", identifier})), 0);
    // Unregister removes the mime folder entirely, since register created it.
    EXPECT_FALSE(fs::exists(data() / "mime"));
}

TEST_F(DocumentTypesTest, EachTypeGetsItsOwnIconThroughMkbundle) {
    // The application's icon and a type's share a file name; two types share
    // one file; a third has an icon of its own under the same name, and so
    // does a fourth, named without extensions.
    for (const auto& [folder, side] : {std::pair{"app", 64u}, {"shared", 48u}, {"third", 32u}}) {
        fs::create_directories(temp.path() / folder);
        WriteFile(temp.path() / folder / "icon.png", PngImage(side));
    }
    // Builds a --document-type value with colon-separated fields: type("pdoca", "shared") gives
    // "pdoca:pdoca:application/x-pdoca:<temp>/shared/icon.png".
    const auto type = [&](const std::string& name, const char* folder) {
        return name + ":" + name + ":application/x-" + name + ":" +
               (temp.path() / folder / "icon.png").string();
    };
    const fs::path app = makeIdentifiedBundle(
        temp.path() / "Apps", "Notes", identifier,
        {"--pass-arguments", "--icon", (temp.path() / "app/icon.png").string(), "--document-type",
         type("pdoca", "shared"), "--document-type", type("pdocb", "shared"), "--document-type",
         type("pdocc", "third"),
         // No extension: only its icon tells its documents.
         "--document-type",
         "pdocd::application/x-pdocd:" + (temp.path() / "third/icon.png").string()});

    const ProgramRun run = appbundle({"register", app.string()});

    ASSERT_EQ(ExitStatus(run), 0) << run.errors;
    const fs::path theme = data() / "icons/hicolor";
    // Each icon lands at its own size, and no 64x64 mimetypes folder appears, so the app icon's
    // shared file name never became a type's icon.
    EXPECT_EQ(PngSide(theme / "64x64/apps" / (identifier + ".png")), 64u);
    EXPECT_EQ(PngSide(theme / "48x48/mimetypes/application-x-pdoca.png"), 48u);
    EXPECT_EQ(PngSide(theme / "48x48/mimetypes/application-x-pdocb.png"), 48u);
    EXPECT_EQ(PngSide(theme / "32x32/mimetypes/application-x-pdocc.png"), 32u);
    EXPECT_EQ(PngSide(theme / "32x32/mimetypes/application-x-pdocd.png"), 32u);
    EXPECT_FALSE(fs::exists(theme / "64x64/mimetypes"));
}

TEST_F(DocumentTypesTest, ADocumentTypesOwnIconComesBeforeTheDeclarations) {
    std::string keys = noteTypes;
    const std::string noteDocument = "<key>CFBundleTypeName</key><string>Note</string>";
    // Adds CFBundleTypeIconFile notedoc.png, 32 pixels, to the Note document type, while its
    // declaration names the 48-pixel note.
    keys.replace(keys.find(noteDocument), noteDocument.size(),
                 noteDocument + "<key>CFBundleTypeIconFile</key><string>notedoc.png</string>");
    const fs::path app = notesBundle(passesArguments + keys);
    WriteFile(app / "Contents/Resources/note.png", PngImage(48));
    WriteFile(app / "Contents/Resources/notedoc.png", PngImage(32));

    const ProgramRun run = appbundle({"register", app.string()});

    ASSERT_EQ(ExitStatus(run), 0) << run.errors;
    const fs::path mimetypes = data() / "icons/hicolor/32x32/mimetypes";
    EXPECT_EQ(PngSide(mimetypes / "application-x-org.example.note.png"), 32u);
    // No 48x48 mimetypes folder means the declaration's icon was not installed as well.
    EXPECT_FALSE(fs::exists(data() / "icons/hicolor/48x48/mimetypes"));
}

// One case: a label, the Info.plist keys, and the MIME type the entry must still list.
struct SystemTypeCase {
    const char* what;
    std::string infoKeys;
    std::string entryType; // what the entry still says it opens
};

TEST_F(DocumentTypesTest, TheSystemsOwnTypesAreOpenedNeverRedefined) {
    const std::string tags = "<key>" + std::string(kTypeTagsKey) + "</key>";
    const std::string textDocuments = R"(<key>CFBundleDocumentTypes</key><array><dict>
        <key>CFBundleTypeName</key><string>Text</string>
        <key>CFBundleTypeIconFile</key><string>note.png</string>
        <key>CFBundleTypeExtensions</key><array><string>probetext</string></array>
        <key>CFBundleTypeMIMETypes</key><array><string>text/plain</string></array></dict></array>)";
    // Builds a one-item declaration array with a "Hijacked" description and an icon, for the
    // exported or imported key.
    const auto declaration = [&](const char* key, const std::string& identifierAndTags) {
        return "<key>" + std::string(key) + "</key><array><dict>" + identifierAndTags +
               "<key>UTTypeDescription</key><string>Hijacked</string>"
               "<key>UTTypeIconFile</key><string>note.png</string></dict></array>";
    };
    // Tags that claim text/plain and the extension probetext.
    const std::string plainTags = tags + "<dict><key>public.mime-type</key><string>text/plain"
                                         "</string><key>public.filename-extension</key><string>"
                                         "probetext</string></dict>";
    // Every case touches text/plain, whether by export, import, a document type with an icon, or
    // an own type claiming txt; only the last gets a MIME type of its own.
    const SystemTypeCase cases[] = {
        {"exported as the bundle's own",
         declaration("UTExportedTypeDeclarations",
                     "<key>UTTypeIdentifier</key><string>org.example.text</string>" + plainTags) +
             "<key>CFBundleDocumentTypes</key><array><dict><key>LSItemContentTypes</key><array>"
             "<string>org.example.text</string></array></dict></array>",
         "text/plain"},
        {"imported",
         declaration("UTImportedTypeDeclarations",
                     "<key>UTTypeIdentifier</key><string>public.plain-text</string>" + plainTags) +
             "<key>CFBundleDocumentTypes</key><array><dict><key>LSItemContentTypes</key><array>"
             "<string>public.plain-text</string></array></dict></array>",
         "text/plain"},
        {"a document type with an icon", textDocuments, "text/plain"},
        {"the bundle's own type claiming the system's extension",
         declaration("UTExportedTypeDeclarations",
                     "<key>UTTypeIdentifier</key><string>org.example.text</string>" + tags +
                         "<dict><key>public.filename-extension</key><array><string>txt</string>"
                         "<string>probetext</string></array></dict>") +
             "<key>CFBundleDocumentTypes</key><array><dict><key>LSItemContentTypes</key><array>"
             "<string>org.example.text</string></array></dict></array>",
         "application/x-org.example.text"},
    };
    const fs::path text = temp.path() / "plain.txt";
    WriteFile(text, "words\n");
    for (const SystemTypeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Apps is cleared so notesBundle builds a fresh bundle for every case.
        fs::remove_all(temp.path() / "Apps");
        const fs::path app = notesBundle(passesArguments + c.infoKeys);
        WriteFile(app / "Contents/Resources/note.png", PngImage(48));

        const ProgramRun run = appbundle({"register", app.string()});

        ASSERT_EQ(ExitStatus(run), 0) << run.errors;
        EXPECT_EQ(EntryValue(entry(identifier), "MimeType"), c.entryType + ";");
        const fs::path package = data() / "mime/packages" / (identifier + ".xml");
        // A case may write no package at all; when one exists, it must not redefine text/plain or
        // claim *.txt.
        if (fs::exists(package)) {
            EXPECT_THAT(ReadFile(package), ::testing::Not(::testing::HasSubstr("text/plain")));
            EXPECT_THAT(ReadFile(package), ::testing::Not(::testing::HasSubstr("*.txt")));
        }
        EXPECT_FALSE(fs::exists(data() / "mime/text/plain.xml"));
        EXPECT_FALSE(fs::exists(data() / "icons/hicolor/48x48/mimetypes/text-plain.png"));
        // The system still reports text/plain for a .txt file after registration.
        EXPECT_EQ(ask("/usr/bin/xdg-mime", {"query", "filetype", text.string()}), "text/plain");
        // Each case unregisters, so the next starts from an empty registration.
        ASSERT_EQ(ExitStatus(appbundle({"unregister", identifier})), 0);
    }
}

struct DefaultsFileCase {
    const char* what;
    std::optional<std::string> contents; // nothing: no file, and no folder for it either
    // When true, the contents are written to the kept file and mimeapps.list is a link to it.
    bool asLink;                         // mimeapps.list a link to the file elsewhere
};

TEST_F(DocumentTypesTest, DefaultsLeaveTheUsersListByteForByte) {
    const DefaultsFileCase cases[] = {
        {"no line end at its end", "[Default Applications]\ntext/html=other.desktop;", false},
        {"other sections only, no line end", "[Added Associations]\nimage/png=viewer.desktop;",
         false},
        {"comments and blank lines",
         "# mine\n\n[Default Applications]\n\ntext/html=other.desktop;\n\n[Added Associations]\n",
         false},
        {"an empty section of its own", "[Added Associations]\n[Default Applications]\n", false},
        {"an empty file", "", false},
        {"no file, nor its folder", std::nullopt, false},
        {"kept as a link", "[Default Applications]\ntext/html=other.desktop;\n", true},
        {"kept as a link, no line end", "[Added Associations]\nimage/png=viewer.desktop;", true},
    };
    const fs::path app = notesBundle(passesArguments + noteTypes);
    // The file that the link cases point to, outside the folder holding mimeapps.list.
    const fs::path kept = temp.path() / "dotfiles/mimeapps.list";
    fs::create_directories(kept.parent_path());
    for (const DefaultsFileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole folder goes each time, so the case without a file starts with no folder and no
        // link from an earlier case remains.
        fs::remove_all(mimeApps().parent_path());
        if (c.contents) {
            fs::create_directories(mimeApps().parent_path());
            WriteFile(c.asLink ? kept : mimeApps(), *c.contents);
        }
        if (c.asLink) {
            // The link target is relative, resolved from the link's own folder.
            fs::create_symlink("../dotfiles/mimeapps.list", mimeApps());
        }

        ASSERT_EQ(ExitStatus(appbundle({"register", "--default", app.string()})), 0);
        EXPECT_THAT(ReadFile(mimeApps()), ::testing::HasSubstr("image/png=" + identifier));
        // Register must write through the link, not replace it with a plain file.
        EXPECT_EQ(fs::is_symlink(mimeApps()), c.asLink);
        ASSERT_EQ(ExitStatus(appbundle({"unregister", identifier})), 0);

        EXPECT_EQ(fs::is_symlink(mimeApps()), c.asLink);
        if (c.contents) {
            EXPECT_EQ(ReadFile(mimeApps()), *c.contents);
        } else {
            // When register had to create both file and folder, unregister removes the folder as
            // well.
            EXPECT_FALSE(fs::exists(mimeApps().parent_path()));
        }
    }
}

TEST_F(DocumentTypesTest, DefaultsForAllUsersComeBackAsTheyWere) {
    if (!CanUnshareMounts()) {
        GTEST_SKIP() << "unshare -m is not permitted here";
    }
    // Each run sees scratch folders over /usr/local/share and /etc/xdg.
    const fs::path share = temp.path() / "share";
    const fs::path xdg = temp.path() / "xdg";
    fs::create_directories(share);
    fs::create_directories(xdg);
    // A command prefix: unshare gives the run a private mount namespace, bind-mounts the scratch
    // folders over /usr/local/share and /etc/xdg, then exec "$0" "$@" runs the rest of the command
    // line there.
    const std::string overSystem = "exec unshare -m --propagation private sh -c 'mount --bind \"" +
                                   share.string() + "\" /usr/local/share && mount --bind \"" +
                                   xdg.string() + "\" /etc/xdg && exec \"$0\" \"$@\"' ";
    const std::string original = "[Default Applications]\ntext/html=other.desktop;";
    WriteFile(xdg / "mimeapps.list", original);
    // Owner read and write only, to check unregister keeps the file's permissions.
    fs::permissions(xdg / "mimeapps.list", fs::perms::owner_read | fs::perms::owner_write);
    const fs::path app = notesBundle(passesArguments + noteTypes);

    ProgramRun run = appbundle({"register", "--system", "--default", app.string()}, overSystem);
    ASSERT_EQ(ExitStatus(run), 0) << run.errors;
    EXPECT_THAT(ReadFile(xdg / "mimeapps.list"), ::testing::HasSubstr("image/png=" + identifier));
    // A --system registration must leave the user's own list uncreated.
    EXPECT_FALSE(fs::exists(mimeApps()));
    run = appbundle({"unregister", "--system", identifier}, overSystem);
    ASSERT_EQ(ExitStatus(run), 0) << run.errors;

    EXPECT_EQ(ReadFile(xdg / "mimeapps.list"), original);
    EXPECT_EQ(fs::status(xdg / "mimeapps.list").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    // Nothing is left in the system share folder after unregister.
    EXPECT_TRUE(TreeOf(share).empty());
}

class OpenDocumentsTest : public AppbundleTest {};

TEST_F(OpenDocumentsTest, OpensDocumentsAndLinksWithABundleThatTakesThem) {
    const fs::path app = makeBundle(temp.path() / "Apps", "Taker", {"--pass-arguments"});
    // The document's name mixes a quote, '%' and '$', and it lies in the working folder.
    WriteFile(work() / "it's 100% $HOME.txt", "words\n");
    fs::remove(marker());

    const ProgramRun run = appbundle({"open", "-a", app.string(), "it's 100% $HOME.txt",
                                      "/tmp/Grüße 日本.txt", "myscheme://x?y", "--not-an-option"});
    int status = 0;
    // Loops until no adopted child is left, so the probe's record is complete before it is read.
    while (WaitForAdopted(status)) {
    }

    EXPECT_EQ(ExitStatus(run), 0) << run.errors;
    EXPECT_EQ(
        ProbeArguments(ReadProbeRecord(marker())),
        (std::vector<std::string>{(work() / "it's 100% $HOME.txt").string(), "/tmp/Grüße 日本.txt",
                                  "myscheme://x?y", (work() / "--not-an-option").string()}));
}

// open -a finds a bundle as open does, registered ones by identifier and menu
// name too; open hands a bundle that takes them its arguments as given.
TEST_F(OpenDocumentsTest, FindsTheBundleAsOpenDoesAndOpenPassesArguments) {
    const fs::path app = makeBundle(temp.path() / "Apps", "Taker",
                                    {"--pass-arguments", "--identifier", "org.example.taker"});
    ASSERT_EQ(ExitStatus(appbundle({"register", app.string()})), 0);
    const std::string absolute = (work() / "note.txt").string();
    // Each case pairs an open command with the arguments the probe must receive.
    const struct {
        std::vector<std::string> command;
        std::vector<std::string> arguments;
    } cases[] = {
        {{"open", "-a", "org.example.taker", "note.txt"}, {absolute}},
        {{"open", "-a", "Taker", "note.txt"}, {absolute}},
        {{"open", "Taker", "note.txt", "-x"}, {"note.txt", "-x"}},
    };
    for (const auto& c : cases) {
        // The trace label joins the command's second and third words.
        SCOPED_TRACE(c.command[1] + " " + c.command[2]);
        fs::remove(marker());
        const ProgramRun run = appbundle(c.command);
        int status = 0;
        while (WaitForAdopted(status)) {
        }
        EXPECT_EQ(ExitStatus(run), 0) << run.errors;
        EXPECT_EQ(ProbeArguments(ReadProbeRecord(marker())), c.arguments);
    }
}

TEST_F(OpenDocumentsTest, RefusesABundleThatDoesNotTakeThemWithOneLine) {
    const fs::path app = makeBundle(temp.path() / "Apps", "Plain");
    fs::remove(marker());

    const ProgramRun run = appbundle({"open", "-a", app.string(), "file.txt"});
    int status = 0;
    // Waits once; a value here would mean a probe was started despite the refusal.
    const bool started = WaitForAdopted(status).has_value();

    EXPECT_EQ(ExitStatus(run), 1);
    EXPECT_THAT(run.errors, ::testing::HasSubstr("does not take documents"));
    // The refusal is exactly one line of stderr.
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_FALSE(started);
    // open -a with no documents ends with status 2.
    EXPECT_EQ(ExitStatus(appbundle({"open", "-a", app.string()})), 2);
}

} // namespace
