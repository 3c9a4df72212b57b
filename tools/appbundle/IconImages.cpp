/*
 * Recognizes icon images by their bytes. PNG is known by its signature, SVG by parsing it with
 * expat and checking the root element, and icns by its magic and header size. SquarePngSide uses
 * libpng's simplified API to accept only square, bounded PNGs that decode whole. PngImagesInIcns
 * walks the icns entries and returns views into the given bytes, so those views must not outlive
 * the buffer they were taken from.
 */
#include "IconImages.h"

#include <expat.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <limits>

namespace {

constexpr std::string_view pngSignature("\x89PNG\r\n\x1a\n", 8);
// Expat joins an element's namespace and its local name with this.
constexpr char namespaceSeparator = ' ';
// With a namespace separator set, a root in the SVG namespace arrives as namespace, space, local
// name, while a root with no namespace arrives as plain "svg". Both forms are accepted.
constexpr std::string_view svgRoots[] = {"http://www.w3.org/2000/svg svg", "svg"};

constexpr std::string_view icnsMagic = "icns";
constexpr std::size_t icnsHeaderSize = 8; // a type or the magic, then a big-endian length

// The entry types whose data is a PNG (or, in older files, JPEG 2000).
constexpr std::array<std::string_view, 11> pngEntryTypes = {
    "icp4", "icp5", "icp6", "ic07", "ic08", "ic09", "ic10", "ic11", "ic12", "ic13", "ic14"};

// Reads the first four bytes, most significant first, so the caller must supply at least four. For
// example, 00 00 01 00 gives 256.
std::uint32_t bigEndian32(std::string_view bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    }
    return value;
}

struct SvgRoot {
    bool seen = false;
    bool isSvg = false;
};

void XMLCALL atElementStart(void* data, const XML_Char* name, const XML_Char** /*attributes*/) {
    auto* root = static_cast<SvgRoot*>(data);
    // Only the first start element, the root, decides; every later element is ignored.
    if (!root->seen) {
        root->seen = true;
        root->isSvg = std::find(std::begin(svgRoots), std::end(svgRoots), std::string_view(name)) !=
                      std::end(svgRoots);
    }
}

} // namespace

bool IsPng(std::string_view bytes) { return bytes.starts_with(pngSignature); }

bool IsSvg(std::string_view bytes) {
    // XML_Parse takes an int length, so a larger input is refused rather than truncated.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return false;
    }
    // External entities are never loaded: expat reads only what it is given.
    XML_Parser parser = XML_ParserCreateNS(nullptr, namespaceSeparator);
    if (parser == nullptr) {
        return false;
    }
    SvgRoot root;
    XML_SetUserData(parser, &root);
    XML_SetStartElementHandler(parser, atElementStart);
    const bool wellFormed =
        XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree(parser);
    // Both are needed: a well-formed document with another root fails, and so does a broken file
    // whose root was svg.
    return wellFormed && root.isSvg;
}

bool IsIcns(std::string_view bytes) {
    // The eight-byte minimum guarantees that the length field PngImagesInIcns reads is present.
    return bytes.size() >= icnsHeaderSize && bytes.starts_with(icnsMagic);
}

std::optional<unsigned> SquarePngSide(std::string_view bytes, unsigned largestSide) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!IsPng(bytes) || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        png_image_free(&image);
        return std::nullopt;
    }
    const unsigned side = image.width;
    // For example, 512 by 512 with largestSide 1024 passes, while 512 by 256 or a 0-wide image
    // gives nothing.
    if (image.height != side || side == 0 || side > largestSide) {
        png_image_free(&image);
        return std::nullopt;
    }
    // Decoded whole, so that a damaged image is never installed.
    image.format = PNG_FORMAT_RGBA;
    // PNG_IMAGE_SIZE sizes the RGBA buffer. The row stride of 0 asks for tightly packed rows.
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    const bool decoded = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return decoded ? std::optional<unsigned>(side) : std::nullopt;
}

std::vector<std::string_view> PngImagesInIcns(std::string_view bytes) {
    std::vector<std::string_view> images;
    if (!IsIcns(bytes)) {
        return images;
    }
    // The file's own length may not be believed past the bytes there are.
    const std::size_t end = std::min<std::size_t>(bigEndian32(bytes.substr(4)), bytes.size());
    std::size_t offset = icnsHeaderSize;
    // An entry is read only while its whole eight-byte header lies before end.
    while (offset + icnsHeaderSize <= end) {
        const std::string_view type = bytes.substr(offset, 4);
        const std::size_t length = bigEndian32(bytes.substr(offset + 4));
        // An entry's length counts its own header. A length under eight could not move offset past
        // the header, so the walk stops there, as it also does for one that runs past end.
        if (length < icnsHeaderSize || length > end - offset) {
            break;
        }
        const std::string_view data =
            bytes.substr(offset + icnsHeaderSize, length - icnsHeaderSize);
        if (std::find(pngEntryTypes.begin(), pngEntryTypes.end(), type) != pngEntryTypes.end() &&
            IsPng(data)) {
            images.push_back(data);
        }
        offset += length;
    }
    return images;
}
