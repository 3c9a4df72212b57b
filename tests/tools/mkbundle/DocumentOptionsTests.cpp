// mkbundle's options for what a bundle opens, and an author's own Info.plist
// merged with what mkbundle writes.

#include "LaunchSupport.h"

#include <gtest/gtest.h>

namespace {

// The node answered stays owned by the dictionary; it is null when the key is absent.
plist_t item(const Plist& dictionary, const char* key) {
    return plist_dict_get_item(dictionary.get(), key);
}

// The answer is false when the key is absent or holds something other than a boolean, since value
// starts at 0.
bool isTrue(const Plist& dictionary, const char* key) {
    plist_t node = item(dictionary, key);
    uint8_t value = 0;
    if (node != nullptr && plist_get_node_type(node) == PLIST_BOOLEAN) {
        plist_get_bool_val(node, &value);
    }
    return value != 0;
}

// The strings under `inner` in the dictionary at `index` of the array `key`.
std::vector<std::string> stringsAt(const Plist& dictionary, const char* key, unsigned index,
                                   const char* inner) {
    // A missing array, index or inner key passes null on to StringArray instead of failing.
    plist_t array = item(dictionary, key);
    plist_t entry = array != nullptr ? plist_array_get_item(array, index) : nullptr;
    return StringArray(entry != nullptr ? plist_dict_get_item(entry, inner) : nullptr);
}

// Each test gets a fresh scratch folder holding the probe, note.png and own.plist, which sets an
// identifier, a version and ZQLaunchApp.
class DocumentOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CopyProbe(temp.path() / "probe");
        WriteFile(temp.path() / "note.png", PngSignature());
        WritePlist(temp.path() / "own.plist",
                   StringDictionary({{"CFBundleIdentifier", "org.example.own"},
                                     {"CFBundleShortVersionString", "2.5"},
                                     {"ZQLaunchApp", "probe"}}),
                   PlistFormat::xml);
    }

    // These eight bytes are written as note.png, so the icon's copy in the bundle can be compared
    // byte for byte.
    static std::string PngSignature() { return "\x89PNG\r\n\x1A\n"; }

    // mkbundle runs in the scratch folder, so relative inputs and -o names resolve there.
    ProgramRun mkbundle(const std::vector<std::string>& arguments) {
        return RunProgram(APPINTERFACE_MKBUNDLE_PATH, temp.path(), arguments);
    }
    Plist info(const std::string& bundle) {
        return ReadPlist(temp.path() / bundle / "Contents/Info.plist");
    }

    ScratchFolder temp;
};

TEST_F(DocumentOptionsTest, RefusesWithOneLineAndWritesNothing) {
    // These inputs make the plist refusals: a different executable name, arguments turned off
    // (written as binary), an empty URL type array, and a top-level array.
    Plist refusing = StringDictionary({{"CFBundleExecutable", "Other"}});
    WritePlist(temp.path() / "executable.plist", refusing, PlistFormat::xml);
    Plist notPassing(plist_new_dict(), &plist_free);
    plist_dict_set_item(notPassing.get(), "ZQLaunchPassesArguments", plist_new_bool(0));
    WritePlist(temp.path() / "off.plist", notPassing, PlistFormat::binary);
    Plist withUrls(plist_new_dict(), &plist_free);
    plist_dict_set_item(withUrls.get(), "CFBundleURLTypes", plist_new_array());
    WritePlist(temp.path() / "urls.plist", withUrls, PlistFormat::xml);
    WriteFile(temp.path() / "array.plist",
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
    const struct {
        const char* what;
        std::vector<std::string> options;
        const char* reason;
    } cases[] = {
        {"type of two parts", {"--document-type", "Note:pnote"}, "not three or four parts"},
        {"type without a name", {"--document-type", ":pnote:text/x-note"}, "no name"},
        {"extension with a slash", {"--document-type", "Note:a/b:text/x-note"}, "not an extension"},
        {"empty extension", {"--document-type", "Note:a,,b:text/x-note"}, "not an extension"},
        {"MIME type without subtype", {"--document-type", "Note:note:text"}, "not a MIME type"},
        {"missing type icon",
         {"--document-type", "Note:note:text/x-note:absent.png"},
         "not a file"},
        {"scheme with a colon", {"--url-scheme", "my:scheme"}, "not a URL scheme"},
        {"scheme starting with a digit", {"--url-scheme", "1x"}, "not a URL scheme"},
        {"missing Info.plist", {"--info-plist", "absent.plist"}, "is not an Info.plist file"},
        {"Info.plist holding an array", {"--info-plist", "array.plist"}, "holding a dictionary"},
        {"identifier the option contradicts",
         {"--info-plist", "own.plist", "--identifier", "org.example.other"},
         "sets CFBundleIdentifier to 'org.example.own', but --identifier gives"},
        {"launch name the option contradicts",
         {"--info-plist", "own.plist", "--launch", "note.png"},
         "sets ZQLaunchApp to 'probe', but --launch gives 'note.png'"},
        {"executable another than the bundle's name",
         {"--info-plist", "executable.plist"},
         "sets CFBundleExecutable to 'Other', but -o gives 'Out'"},
        {"URL types of its own and --url-scheme",
         {"--info-plist", "urls.plist", "--url-scheme", "x"},
         "has its own CFBundleURLTypes, and --url-scheme would replace it"},
        {"arguments turned off and --pass-arguments",
         {"--info-plist", "off.plist", "--pass-arguments"},
         "sets ZQLaunchPassesArguments to false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments = c.options;
        // Every case names the bundle Out, which gives the 'Out' in the executable refusal.
        arguments.insert(arguments.end(), {"-o", "Out.app", "probe"});

        const ProgramRun run = mkbundle(arguments);

        // 1 << 8 is the raw wait status of a normal exit with code 1.
        EXPECT_EQ(run.status, 1 << 8);
        EXPECT_NE(run.errors.find(c.reason), std::string::npos) << run.errors;
        // Exactly one newline: the refusal is one line.
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
        EXPECT_FALSE(fs::exists(temp.path() / "Out.app"));
    }
}

TEST_F(DocumentOptionsTest, WritesTheTypesAndTheKeyAndCopiesTypeIcons) {
    // The name holds spaces and "&"; the extensions pnote and pn stay in order, and note.png is
    // copied into Resources.
    ASSERT_EQ(mkbundle({"--document-type", "Note & more:pnote,pn:application/x-pnote:note.png",
                        "--url-scheme", "probe-link", "-o", "Types.app", "probe"})
                  .status,
              0);
    const Plist types = info("Types.app");
    // Declaring document types or a URL scheme turns ZQLaunchPassesArguments on without
    // --pass-arguments.
    EXPECT_TRUE(isTrue(types, "ZQLaunchPassesArguments"));
    EXPECT_EQ(stringsAt(types, "CFBundleDocumentTypes", 0, "CFBundleTypeExtensions"),
              (std::vector<std::string>{"pnote", "pn"}));
    EXPECT_EQ(stringsAt(types, "CFBundleDocumentTypes", 0, "CFBundleTypeMIMETypes"),
              std::vector<std::string>{"application/x-pnote"});
    EXPECT_EQ(stringsAt(types, "CFBundleURLTypes", 0, "CFBundleURLSchemes"),
              std::vector<std::string>{"probe-link"});
    EXPECT_EQ(ReadFile(temp.path() / "Types.app/Contents/Resources/note.png"), PngSignature());

    ASSERT_EQ(mkbundle({"--pass-arguments", "-o", "Passing.app", "probe"}).status, 0);
    EXPECT_TRUE(isTrue(info("Passing.app"), "ZQLaunchPassesArguments"));
    // --pass-arguments alone sets the key but declares no document types.
    EXPECT_EQ(item(info("Passing.app"), "CFBundleDocumentTypes"), nullptr);

    ASSERT_EQ(mkbundle({"-o", "Plain.app", "probe"}).status, 0);
    // With neither option, the key is absent rather than false.
    EXPECT_EQ(item(info("Plain.app"), "ZQLaunchPassesArguments"), nullptr);
}

TEST_F(DocumentOptionsTest, KeepsTheAuthorsKeysInXmlOrBinaryAndAddsItsOwn) {
    Plist own = ReadPlist(temp.path() / "own.plist");
    plist_t nested = plist_new_dict();
    plist_dict_set_item(nested, "Inner", plist_new_string("kept"));
    plist_dict_set_item(own.get(), "Nested", nested);
    // The author's ZQLaunchApp is changed to "second", and a probe is copied under that name so
    // the launch name exists.
    plist_dict_set_item(own.get(), "ZQLaunchApp", plist_new_string("second"));
    CopyProbe(temp.path() / "second");
    WritePlist(temp.path() / "own.binary", own, PlistFormat::binary);
    WritePlist(temp.path() / "own.xml", own, PlistFormat::xml);
    for (const char* file : {"own.binary", "own.xml"}) {
        SCOPED_TRACE(file);
        // Both programs are bundled, and the author's plist decides which one is launched.
        const ProgramRun run = mkbundle({"--info-plist", file, "--url-scheme", "x", "--force", "-o",
                                         "Merged.app", "probe", "second"});
        ASSERT_EQ(run.status, 0) << run.errors;
        const Plist merged = info("Merged.app");
        EXPECT_EQ(StringValue(merged, "CFBundleIdentifier"), "org.example.own");
        EXPECT_EQ(StringValue(merged, "CFBundleShortVersionString"), "2.5");
        EXPECT_EQ(StringValue(merged, "ZQLaunchApp"), "second");
        // CFBundleExecutable and CFBundlePackageType come from mkbundle; the other keys, nested
        // ones included, come from the author's file.
        EXPECT_EQ(StringValue(merged, "CFBundleExecutable"), "Merged");
        EXPECT_EQ(StringValue(merged, "CFBundlePackageType"), "APPL");
        ASSERT_NE(item(merged, "Nested"), nullptr);
        EXPECT_NE(plist_dict_get_item(item(merged, "Nested"), "Inner"), nullptr);
        EXPECT_TRUE(isTrue(merged, "ZQLaunchPassesArguments"));
    }
}

TEST(AppInterfaceBundleFunction, TakesTheSameOptions) {
    // The bundle made by the build's CMake function must show the keys that the matching mkbundle
    // options write.
    const Plist opener = ReadPlist(fs::path(APPINTERFACE_OPENER_PATH) / "Contents/Info.plist");
    ASSERT_TRUE(opener);
    EXPECT_EQ(StringValue(opener, "CFBundleShortVersionString"), "1.2");
    EXPECT_TRUE(isTrue(opener, "ZQLaunchPassesArguments"));
    EXPECT_EQ(stringsAt(opener, "CFBundleDocumentTypes", 0, "CFBundleTypeExtensions"),
              (std::vector<std::string>{"pnote", "pn"}));
    EXPECT_EQ(stringsAt(opener, "CFBundleURLTypes", 0, "CFBundleURLSchemes"),
              std::vector<std::string>{"opener"});
}

} // namespace
