/*
 * Helpers for tests that run the programs at APPINTERFACE_APPBUNDLE_PATH and
 * APPINTERFACE_MKBUNDLE_PATH. They build PNG and icns data, read back folder trees, desktop
 * entries and Info.plist values, and run those programs, gio and desktop-file-validate as
 * children. AppbundleTest points XDG_DATA_HOME at a test folder before each test, and DesktopTest
 * adds private config and system folders on top of that. runStarting removes the probe's marker
 * before a run and reads it after every adopted process has been waited for, so the record belongs
 * to that run alone.
 */
#include "AppbundleSupport.h"

#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Fills from the last byte back, so 264 gives 00 00 01 08; any bits above the low 32 are dropped.
std::string bigEndian32(std::size_t value) {
    std::string bytes(4, '\0');
    for (int i = 3; i >= 0; --i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
        value >>= 8;
    }
    return bytes;
}

// The probe, which the tests' bundles start, and the programs they run.
const fs::path gio = "/usr/bin/gio";
const fs::path validator = "/usr/bin/desktop-file-validate";

} // namespace

// Makes a square RGBA image of side by side pixels, with every byte set to 0x80.
std::string PngImage(unsigned side) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = side;
    image.height = side;
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image), 0x80);
    png_alloc_size_t size = 0;
    // With a null buffer this call only measures the encoded size into size, so the second call
    // can write into a string of exactly that length.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string bytes(size, '\0');
    EXPECT_TRUE(
        png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr));
    // The second call may report a smaller final size, so the string is cut to it.
    bytes.resize(size);
    return bytes;
}

// Returns 0 both when the bytes are not a readable PNG and when width and height differ.
unsigned PngSide(const fs::path& path) {
    const std::string bytes = ReadFile(path);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return 0;
    }
    const unsigned side = image.width == image.height ? image.width : 0;
    png_image_free(&image);
    return side;
}

std::string IcnsFile(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string body;
    for (const auto& [type, data] : entries) {
        // Each entry's length counts its own 8 header bytes; for example, 100 bytes of data give
        // 108. This holds only when type is four characters.
        body += type + bigEndian32(data.size() + 8) + data;
    }
    // The file length also counts its 8-byte header, so a single 100-byte entry gives 116.
    return "icns" + bigEndian32(body.size() + 8) + body;
}

std::set<std::string> TreeOf(const fs::path& folder) {
    std::set<std::string> tree;
    std::error_code error;
    // The error_code overloads make a missing or unreadable folder end the walk instead of
    // throwing, so the set may come back empty.
    for (auto item = fs::recursive_directory_iterator(folder, error);
         item != fs::recursive_directory_iterator(); item.increment(error)) {
        // Folders get a trailing "/" so that they can be told apart from files of the same name.
        tree.insert(fs::relative(item->path(), folder).string() +
                    (item->is_directory() ? "/" : ""));
    }
    return tree;
}

std::string EntryValue(const fs::path& path, const std::string& key) {
    std::istringstream lines(ReadFile(path));
    std::string line;
    while (std::getline(lines, line)) {
        // Matching on key + "=" keeps "Name" from matching "Name[de]=..."; the first matching line
        // wins.
        if (line.starts_with(key + "=")) {
            return line.substr(key.size() + 1);
        }
    }
    // A missing key and an empty value both give "".
    return {};
}

void SetInfoValue(const fs::path& bundle, const std::string& key, plist_t value) {
    const fs::path path = bundle / "Contents" / "Info.plist";
    const Plist info = ReadPlist(path);
    if (!info) {
        // On this path nothing takes ownership of value, so it is freed here before FAIL() returns
        // from the function.
        plist_free(value);
        FAIL() << "no Info.plist to read at " << path;
    }
    // libplist's dict takes ownership of value, replacing any earlier item under key, and the file
    // is rewritten as XML.
    plist_dict_set_item(info.get(), key.c_str(), value);
    WritePlist(path, info, PlistFormat::xml);
}

int ExitStatus(const ProgramRun& run) {
    // A child killed by a signal gives -1, so it never compares equal to a successful exit status
    // of 0.
    return WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
}

void AppbundleTest::SetUp() {
    WatchedLaunchTest::SetUp();
    fs::create_directory(data());
    // Per-user data that the tools write under XDG paths goes into the test's data folder.
    setenv("XDG_DATA_HOME", data().c_str(), 1);
}

ProgramRun AppbundleTest::appbundle(const std::vector<std::string>& arguments,
                                    const std::string& prefix) const {
    if (prefix.empty()) {
        return RunProgram(APPINTERFACE_APPBUNDLE_PATH, work(), arguments);
    }
    // Another user's run goes through the shell, which setpriv needs in front.
    std::vector<std::string> command{"-c", prefix + "\"$0\" \"$@\"", APPINTERFACE_APPBUNDLE_PATH};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunProgram("/bin/sh", work(), command);
}

std::string AppbundleTest::overSystemShare(const fs::path& system) const {
    // An empty prefix makes appbundle run the program directly, without the mount.
    if (!CanUnshareMounts()) {
        return {};
    }
    // The bind mount lives only in the private mount namespace, so only the exec'd program sees
    // system in place of /usr/local/share.
    return "exec unshare -m --propagation private sh -c 'mount --bind \"" + system.string() +
           "\" /usr/local/share && exec \"$0\" \"$@\"' ";
}

fs::path AppbundleTest::makeBundle(const fs::path& folder, const std::string& name,
                                   const std::vector<std::string>& options) const {
    fs::create_directories(folder);
    const fs::path program = temp.path() / "probe";
    // One probe is copied into temp and then shared by every bundle made in the test.
    if (!fs::exists(program)) {
        CopyProbe(program);
    }
    std::vector<std::string> arguments = options;
    const fs::path bundle = folder / (name + ".app");
    // The caller's options come before "-o bundle program"; the bundle path is returned even when
    // the run failed, which only fails an expectation.
    arguments.insert(arguments.end(), {"-o", bundle.string(), program.string()});
    const ProgramRun run = RunProgram(APPINTERFACE_MKBUNDLE_PATH, work(), arguments);
    EXPECT_EQ(ExitStatus(run), 0) << run.errors;
    return bundle;
}

fs::path AppbundleTest::makeIdentifiedBundle(const fs::path& folder, const std::string& name,
                                             const std::string& identifier,
                                             const std::vector<std::string>& options) const {
    // The identifier option is placed ahead of the caller's own options.
    std::vector<std::string> all{"--identifier", identifier};
    all.insert(all.end(), options.begin(), options.end());
    return makeBundle(folder, name, all);
}

AppbundleTest::StartingRun
AppbundleTest::runStarting(const fs::path& program,
                           const std::vector<std::string>& arguments) const {
    // With the old marker removed, a record can only come from this run.
    fs::remove(marker());
    StartingRun started{RunProgram(program, work(), arguments), {}};
    int status = 0;
    // Waits for adopted processes until none is reported, so every process the run started has
    // ended before the marker is read.
    while (WaitForAdopted(status)) {
    }
    // With no marker, the record stays empty, which launchEntry treats as "nothing started".
    if (fs::exists(marker())) {
        started.record = ReadProbeRecord(marker());
    }
    return started;
}

bool AppbundleTest::launchEntry(const fs::path& entryPath, std::string* ranAs) const {
    const auto [run, record] = runStarting(gio, {"launch", entryPath.string()});
    // ranAs is left untouched when the probe recorded no program.
    if (ranAs != nullptr && record.contains("program")) {
        *ranAs = record.at("program");
    }
    // Success needs both gio exiting with 0 and the probe having recorded its pid.
    return ExitStatus(run) == 0 && record.contains("pid");
}

std::string AppbundleTest::validate(const fs::path& entryPath) const {
    const ProgramRun run = RunProgram(validator, work(), {entryPath.string()});
    // A valid entry returns the validator's output, often empty; otherwise the raw wait status is
    // put in front of its output and errors.
    return ExitStatus(run) == 0
               ? run.output
               : "status " + std::to_string(run.status) + ": " + run.output + run.errors;
}

void DesktopTest::SetUp() {
    AppbundleTest::SetUp();
    fs::create_directories(temp.path() / "config");
    fs::create_directories(temp.path() / "system");
    setenv("XDG_CONFIG_HOME", (temp.path() / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (temp.path() / "system").c_str(), 1);
    // The temporary system folder is searched first, and /usr/share stays on the list so the
    // shared MIME database is still found.
    setenv("XDG_DATA_DIRS", ((temp.path() / "system").string() + ":/usr/share").c_str(), 1);
    // xdg-mime asks the shared MIME database (through gio) on such a desktop;
    // elsewhere it asks file(1), which knows nothing of packages.
    setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
}

void DesktopTest::TearDown() {
    for (const char* variable :
         {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP"}) {
        unsetenv(variable);
    }
}
