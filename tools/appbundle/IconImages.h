// The images inside icon files: PNG sizes, SVG documents and the PNG images of
// an .icns file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The side of a square PNG image that decodes whole, or nothing. Images
/// larger than `largestSide` are not decoded.
std::optional<unsigned> SquarePngSide(std::string_view bytes, unsigned largestSide);

bool IsPng(std::string_view bytes);
/// Whether `bytes` are a well-formed XML document whose root is `svg`, in the
/// SVG namespace or none.
bool IsSvg(std::string_view bytes);
bool IsIcns(std::string_view bytes);

/// The PNG images an .icns file holds, in its order; what lies past a
/// malformed entry is not read.
std::vector<std::string_view> PngImagesInIcns(std::string_view bytes);
