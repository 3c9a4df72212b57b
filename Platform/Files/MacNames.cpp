#include "MacNames.h"

#include "Support/AsciiCase.h"
#include "Support/HexDigits.h"
#include "Support/MacRoman.h"
#include "Support/PStrings.h"
#include "Support/UTF16.h"
#include "Support/UTF8.h"

#include <cstring>

namespace platform {

namespace MacNames {

namespace {

// Stands for a character that has no Mac Roman form in a shortened name.
constexpr char unconvertible = '_';
// Longer endings are not kept apart when a name is shortened.
constexpr std::size_t extensionLimit = 16;

bool isCombiningMark(UInt32 character) { return character >= 0x0300 && character < 0x0370; }

/// The Mac Roman form of `name` with each character that has none (a letter
/// taken with the accents that follow it) written as '_'.
std::string lossyMacRoman(std::string_view name) {
    std::string result, converted;
    std::size_t at = 0;
    while (at < name.size()) {
        std::size_t end = at + UTF8::Decode(name, at).length;
        while (end < name.size() && isCombiningMark(UTF8::Decode(name, end).character)) {
            end += UTF8::Decode(name, end).length;
        }
        if (MacRoman::FromUTF8(name.substr(at, end - at), converted)) {
            result += converted;
        } else {
            result += unconvertible;
        }
        at = end;
    }
    return result;
}

/// '#' and the node id in upper-case hex.
std::string tagOf(UInt32 nodeID) {
    char tag[9];
    std::size_t first = sizeof tag;
    do {
        tag[--first] = UpperHexDigit(nodeID & 0xF);
        nodeID >>= 4;
    } while (nodeID != 0);
    tag[--first] = '#';
    return std::string(tag + first, sizeof tag - first);
}

} // namespace

void SpecNameOf(std::string_view name, const std::function<UInt32()>& nodeID,
                const std::function<bool(const std::string&)>& siblingExists,
                const std::function<bool(const std::string&)>& siblingsShortName,
                unsigned char* specName) {
    std::string macRoman;
    if (MacRoman::FromUTF8(name, macRoman) && !macRoman.empty() &&
        macRoman.size() <= specNameLimit) {
        // A name that is its own Mac Roman form is ASCII, composed already.
        const auto composedIsFree = [&] {
            const std::string composed = MacRoman::ToUTF8(macRoman);
            return composed == name || !siblingExists(composed);
        };
        if ((macRoman == name || composedIsFree()) &&
            (NodeIDInSpecName(macRoman) == 0 || !siblingsShortName(macRoman))) {
            SetPString(macRoman, specName);
            return;
        }
    }
    macRoman = lossyMacRoman(name);
    std::string extension;
    const auto dot = macRoman.rfind('.');
    // An extension with a '#' would hide the tag from NodeIDInSpecName.
    if (dot != std::string::npos && dot > 0 && macRoman.size() - dot <= extensionLimit &&
        macRoman.find('#', dot) == std::string::npos) {
        extension = macRoman.substr(dot);
        macRoman.resize(dot);
    }
    const std::string tag = tagOf(nodeID());
    macRoman.resize(std::min(macRoman.size(), specNameLimit - tag.size() - extension.size()));
    SetPString(macRoman + tag + extension, specName);
}

UInt32 NodeIDInSpecName(std::string_view specName) {
    const auto hash = specName.rfind('#');
    if (hash == std::string_view::npos) {
        return 0;
    }
    UInt32 nodeID = 0;
    std::size_t digits = 0;
    for (std::size_t at = hash + 1; at < specName.size() && digits < 8; ++at, ++digits) {
        const char c = specName[at];
        // Tags are written in upper case: a lower-case letter ends one.
        const int value = AsciiCase::Upper(c) == c ? HexDigitValue(c) : -1;
        if (value < 0) {
            break;
        }
        nodeID = nodeID << 4 | static_cast<UInt32>(value);
    }
    return nodeID;
}

void UniNameOf(std::string_view name, HFSUniStr255* uniName) {
    constexpr std::size_t limit = sizeof uniName->unicode / sizeof uniName->unicode[0];
    std::size_t units = 0;
    for (std::size_t at = 0; at < name.size();) {
        const UTF8::Decoded d = UTF8::Decode(name, at);
        const bool pair = d.character > 0xFFFF;
        if (units + (pair ? 2 : 1) > limit) {
            break;
        }
        if (pair) {
            const UTF16::SurrogatePair surrogates = UTF16::PairOf(d.character);
            uniName->unicode[units++] = surrogates.high;
            uniName->unicode[units++] = surrogates.low;
        } else {
            uniName->unicode[units++] = static_cast<UniChar>(d.character);
        }
        at += d.length;
    }
    uniName->length = static_cast<UInt16>(units);
}

std::string OnDiskFormOf(std::string_view specName) { return MacRoman::ToUTF8(specName); }

bool HasSpecName(std::string_view name, std::string_view specName) {
    std::string macRoman;
    return MacRoman::FromUTF8(name, macRoman) && macRoman.size() <= specNameLimit &&
           macRoman == specName;
}

} // namespace MacNames

} // namespace platform
