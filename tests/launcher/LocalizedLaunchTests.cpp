// The launcher starting the item the user's language names: a bundle whose
// German localization gives ZQLaunchApp another value than its Info.plist.
#include "LaunchSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace {

// The bundle's executable name, also used as the launcher's file name under Contents/MacOS.
const std::string bundleName = "Localized";
const std::string plainItem = "plain";
// Holds a non-ASCII character, so the item started for German has a file name beyond plain ASCII.
const std::string germanItem = "K\u00E4se";

fs::path germanStrings(const fs::path& bundle) {
    return bundle / "Contents/Resources/de.lproj/InfoPlist.strings";
}

// The German name of the item, as a UTF-16 strings file holds it.
void writeGermanStrings(const fs::path& bundle) {
    // Little-endian, the default of UTF16WithByteOrderMark, with a comment line before the single
    // entry.
    WriteFile(germanStrings(bundle),
              UTF16WithByteOrderMark(u"/* Deutsch */\n\"ZQLaunchApp\" = \"K\u00E4se\";\n"));
}

// One scenario: the language variables to set, how to place the German strings file, and which
// item must start.
struct LocalizedCase {
    const char* what;
    std::map<std::string, std::string> environment;
    // Puts whatever the scenario needs at the path germanStrings gives; de.lproj already exists
    // when it runs.
    std::function<void(const fs::path& bundle)> arrangeStrings;
    // Refers to one of the two namespace-level names, which outlive the cases array.
    const std::string& started;
};

class LocalizedLaunch : public WatchedLaunchTest {
protected:
    void SetUp() override {
        WatchedLaunchTest::SetUp();
        // Removes the runner's own language settings, so only a case's environment decides the
        // localization; "no language set" relies on this.
        for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            unsetenv(variable);
        }
    }
};

} // namespace

// Each case gets its own scratch folder and bundle, and SCOPED_TRACE names the case in any
// failure.
TEST_F(LocalizedLaunch, StartsTheItemOfTheUsersLanguage) {
    const LocalizedCase cases[] = {
        {"LANGUAGE=de", {{"LANGUAGE", "de"}}, writeGermanStrings, germanItem},
        {"German locale", {{"LANG", "de_DE.UTF-8"}}, writeGermanStrings, germanItem},
        {"German second, after a language the bundle lacks",
         {{"LANGUAGE", "ja:de"}},
         writeGermanStrings,
         germanItem},
        {"no language set", {}, writeGermanStrings, plainItem},
        {"another language",
         {{"LANGUAGE", "fr"}, {"LANG", "fr_FR.UTF-8"}},
         writeGermanStrings,
         plainItem},
        {"C locale", {{"LC_ALL", "C"}}, writeGermanStrings, plainItem},
        {"strings file that is a FIFO",
         {{"LANGUAGE", "de"}},
         [](const fs::path& bundle) { EXPECT_EQ(mkfifo(germanStrings(bundle).c_str(), 0600), 0); },
         plainItem},
        {"strings file that is a link to a device",
         {{"LANGUAGE", "de"}},
         [](const fs::path& bundle) { fs::create_symlink("/dev/zero", germanStrings(bundle)); },
         plainItem},
        {"strings file of 2 MiB",
         {{"LANGUAGE", "de"}},
         [](const fs::path& bundle) {
             // Well-formed, so a reader that took it whole would start the German item.
             std::ofstream strings(germanStrings(bundle), std::ios::binary);
             // 2 << 20 is 2,097,152 spaces after a valid entry written in narrow bytes, not
             // UTF-16; the case still expects the plain item.
             strings << "\"ZQLaunchApp\" = \"" << germanItem << "\";" << std::string(2 << 20, ' ');
         },
         plainItem},
        {"malformed strings file",
         {{"LANGUAGE", "de"}},
         [](const fs::path& bundle) {
             // Unlike writeGermanStrings, this entry has no closing semicolon.
             WriteFile(germanStrings(bundle),
                       UTF16WithByteOrderMark(u"\"ZQLaunchApp\" = \"K\u00E4se\"\n"));
         },
         plainItem},
    };
    for (const LocalizedCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const fs::path bundle = MakeBundle(folder.path(), bundleName);
        // The Info.plist names the plain item, so any case that does not reach the German value
        // starts plainItem.
        WritePlist(bundle / "Contents/Info.plist",
                   StringDictionary({{"CFBundleExecutable", bundleName},
                                     {"CFBundleDevelopmentRegion", "en"},
                                     {"ZQLaunchApp", plainItem}}),
                   PlistFormat::xml);
        const fs::path resources = bundle / "Contents/Resources";
        // Both items are probe copies, so whichever one starts writes a record, and its path tells
        // which one it was.
        CopyProbe(resources / plainItem);
        CopyProbe(resources / germanItem);
        // Both lproj folders must exist before arrangeStrings writes into de.lproj; en.lproj stays
        // empty.
        fs::create_directories(resources / "de.lproj");
        fs::create_directories(resources / "en.lproj");
        c.arrangeStrings(bundle);
        for (const auto& [variable, value] : c.environment) {
            setenv(variable.c_str(), value.c_str(), 1);
        }
        // Removing the previous case's marker means a stale record cannot pass this case.
        fs::remove(marker());

        // The 60-second limit sets run.killed when the launcher does not exit on its own.
        const ProgramRun run = RunProgram(bundle / "Contents/MacOS" / bundleName, work(), {},
                                          std::chrono::seconds(60));
        int adoptedStatus = -1;
        // The optional is empty when nothing was started, as the assertion below reads it.
        const std::optional<pid_t> adopted = WaitForAdopted(adoptedStatus);
        // The variables are unset before any ASSERT can leave the loop, so they never carry over
        // into later cases or tests.
        for (const auto& entry : c.environment) {
            unsetenv(entry.first.c_str());
        }

        ASSERT_FALSE(run.killed) << "the launcher did not end by itself";
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.errors;
        EXPECT_EQ(run.output + run.errors, "");
        ASSERT_TRUE(adopted.has_value()) << "nothing was started";
        // The probe records its own program path, which must be the item inside Resources that the
        // case expects.
        EXPECT_EQ(ReadProbeRecord(marker())["program"], (resources / c.started).string());
    }
}
