#include "Icons.h"

#include "IconImages.h"
#include "Refusal.h"
#include "Warning.h"

#include "AppInterface/BoundedFile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t largestIconFile = std::size_t{32} << 20;
const fs::path themeFolder = "icons/hicolor";
constexpr std::string_view appsFolder = "apps";
constexpr std::string_view scalableFolder = "scalable";

// The sizes the hicolor theme has folders for; twice one of them goes into its
// double-scale folder.
constexpr std::array<unsigned, 13> themeSides = {16, 22, 24,  32,  36,  48, 64,
                                                 72, 96, 128, 192, 256, 512};
constexpr unsigned largestSide = 2 * themeSides.back();

// As on the Mac, the name may leave out the extension.
constexpr std::array<std::string_view, 3> iconExtensions = {".icns", ".png", ".svg"};

bool isThemeSide(unsigned side) {
    return std::find(themeSides.begin(), themeSides.end(), side) != themeSides.end();
}

/// The theme's folder for a square image of `side` pixels; empty when it has none.
std::string sizeFolder(unsigned side) {
    const auto square = [](unsigned s) { return std::to_string(s) + "x" + std::to_string(s); };
    if (isThemeSide(side)) {
        return square(side);
    }
    if (side % 2 == 0 && isThemeSide(side / 2)) {
        return square(side / 2) + "@2";
    }
    return {};
}

// A name that stays inside the folder it is looked up in, as a bundle's word
// must: no absolute path, no "..".
bool staysInside(const std::string& name) {
    const fs::path path(name);
    if (name.empty() || path.is_absolute()) {
        return false;
    }
    return std::none_of(path.begin(), path.end(),
                        [](const fs::path& part) { return part == ".."; });
}

fs::path iconPath(const fs::path& resources, const std::string& name) {
    std::error_code error;
    if (fs::path(name).has_extension() && fs::exists(resources / name, error)) {
        return resources / name;
    }
    for (std::string_view extension : iconExtensions) {
        fs::path candidate = resources / (name + std::string(extension));
        if (fs::exists(candidate, error)) {
            return candidate;
        }
    }
    return resources / name;
}

// Whether the file at `icon`, links resolved, lies inside the bundle: a link
// may lead anywhere, and a tool run as root must not copy out what the
// bundle's owner cannot read.
bool isInsideBundle(const fs::path& icon, const fs::path& bundle) {
    std::error_code error;
    const fs::path real = fs::canonical(icon, error);
    if (error) {
        return true; // nothing there: the read fails on its own
    }
    const fs::path relative = real.lexically_relative(bundle);
    return !relative.empty() && *relative.begin() != "..";
}

void warn(const fs::path& icon, const std::string& why) {
    Warn("icon " + Quoted(icon.string()) + " " + why + "; no icon installed");
}

} // namespace

std::vector<fs::path> ThemeIconPaths(const std::string& themeName, std::string_view context) {
    std::vector<fs::path> paths{themeFolder / scalableFolder / context / (themeName + ".svg")};
    for (const unsigned side : themeSides) {
        for (const unsigned scale : {1U, 2U}) {
            fs::path path = themeFolder / sizeFolder(side * scale) / context / (themeName + ".png");
            if (std::find(paths.begin(), paths.end(), path) == paths.end()) {
                paths.push_back(std::move(path));
            }
        }
    }
    return paths;
}

std::vector<DataFile> ThemeIcons(const BundleInfo& info, const std::string& themeName) {
    return ThemeIconsOf(info, info.iconFile, themeName, appsFolder);
}

std::vector<DataFile> ThemeIconsOf(const BundleInfo& info, const std::string& iconFile,
                                   const std::string& themeName, std::string_view context) {
    std::vector<DataFile> files;
    if (iconFile.empty()) {
        return files;
    }
    if (!staysInside(iconFile)) {
        warn(iconFile, "is not a name inside the bundle's Resources");
        return files;
    }
    const fs::path icon = iconPath(info.resources, iconFile);
    if (!isInsideBundle(icon, info.bundle)) {
        warn(icon, "leads out of the bundle");
        return files;
    }
    const std::optional<BoundedBytes> file = ReadBoundedFile(icon.c_str(), largestIconFile);
    if (!file) {
        warn(icon, "cannot be read");
        return files;
    }
    const std::string_view bytes = file->view();
    if (icon.extension() == ".svg") {
        if (!IsSvg(bytes)) {
            warn(icon, "is not an SVG document");
            return files;
        }
        files.push_back(
            {themeFolder / scalableFolder / context / (themeName + ".svg"), std::string(bytes)});
        return files;
    }
    std::vector<std::string_view> images;
    if (IsIcns(bytes)) {
        images = PngImagesInIcns(bytes);
    } else if (IsPng(bytes)) {
        images.push_back(bytes);
    } else {
        warn(icon, "is neither PNG, SVG nor .icns");
        return files;
    }
    std::set<std::string> folders;
    for (std::string_view image : images) {
        const std::optional<unsigned> side = SquarePngSide(image, largestSide);
        const std::string folder = side ? sizeFolder(*side) : std::string();
        // An .icns file may hold one size twice: the first is taken.
        if (!folder.empty() && folders.insert(folder).second) {
            files.push_back(
                {themeFolder / folder / context / (themeName + ".png"), std::string(image)});
        }
    }
    if (files.empty()) {
        warn(icon, "holds no square PNG image of a size the icon theme has");
    }
    return files;
}
