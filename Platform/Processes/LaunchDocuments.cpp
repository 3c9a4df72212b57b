/*
 * Carries the documents of a launch into an AppParameters record and back out, and turns file URLs
 * given as arguments into local paths. OpenDocumentsParameters writes an open-documents event
 * followed, in the same vector, by a message of NUL-terminated paths. DocumentsOfLaunch checks
 * that event and splits the message again.
 */
#include "LaunchDocuments.h"

#include "AppInterface/ProcessLaunch.h"
#include "Support/AsciiCase.h"
#include "Support/HexDigits.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

const char* messageOf(const AppParameters* parameters) {
    return reinterpret_cast<const char*>(parameters + 1);
}

// The event ID is split over where, with its high 16 bits in v and its low 16 bits in h, as
// OpenDocumentsParameters stores them.
bool isOpenDocuments(const AppParameters& parameters) {
    const auto& event = parameters.theMsgEvent;
    return event.what == kHighLevelEvent && event.message == kCoreEventClass &&
           static_cast<UInt16>(event.where.v) == (kAEOpenDocuments >> 16) &&
           static_cast<UInt16>(event.where.h) == (kAEOpenDocuments & 0xFFFF);
}

// The path with its %XX escapes decoded; nothing when an escape is malformed
// or names a NUL, which no path can hold, or a slash, which would make another
// path than the one the URL names.
std::optional<std::string> percentDecoded(std::string_view path) {
    std::string decoded;
    decoded.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            decoded += path[i];
            continue;
        }
        // A '%' needs two more characters; when either is missing or is not hex, byte stays NUL
        // and the path is refused. Example: "%20" decodes to a space, while "%2F" decodes to a
        // slash and is refused.
        const int high = i + 2 < path.size() ? platform::HexDigitValue(path[i + 1]) : -1;
        const int low = high >= 0 ? platform::HexDigitValue(path[i + 2]) : -1;
        const char byte = low < 0 ? '\0' : static_cast<char>(high * 16 + low);
        if (byte == '\0' || byte == '/') {
            return std::nullopt;
        }
        decoded += byte;
        i += 2;
    }
    return decoded;
}

bool isThisHost(std::string_view host) {
    if (host.empty() || platform::AsciiCase::SameIgnoringCase(host, "localhost")) {
        return true;
    }
    char name[HOST_NAME_MAX + 1] = "";
    return gethostname(name, sizeof name) == 0 && platform::AsciiCase::SameIgnoringCase(host, name);
}

// The local path a file URL of this host names, or nothing for anything else
// (another host, a query or fragment, a malformed escape).
std::optional<std::string> localPathOf(std::string_view argument) {
    constexpr std::string_view scheme = "file:";
    if (argument.size() < scheme.size() ||
        !platform::AsciiCase::SameIgnoringCase(argument.substr(0, scheme.size()), scheme)) {
        return std::nullopt;
    }
    std::string_view rest = argument.substr(scheme.size());
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos || !isThisHost(rest.substr(0, slash))) {
            return std::nullopt;
        }
        rest.remove_prefix(slash);
    }
    if (!rest.starts_with('/') || rest.find_first_of("?#") != std::string_view::npos) {
        return std::nullopt;
    }
    return percentDecoded(rest);
}

} // namespace

std::vector<AppParameters>
ProcessLaunch::OpenDocumentsParameters(const std::vector<std::string>& documents) {
    // Each document takes its bytes and a NUL: "/a" and "/bc" make 3 + 4 = 7 bytes.
    std::size_t messageLength = 0;
    for (const std::string& document : documents) {
        messageLength += document.size() + 1;
    }
    // Whole records, so that the message after the first one stays inside.
    std::vector<AppParameters> block(1 + (messageLength + sizeof(AppParameters) - 1) /
                                             sizeof(AppParameters));
    AppParameters& parameters = block.front();
    parameters.theMsgEvent.what = kHighLevelEvent;
    parameters.theMsgEvent.message = kCoreEventClass;
    parameters.theMsgEvent.where = {static_cast<SInt16>(kAEOpenDocuments >> 16),
                                    static_cast<SInt16>(kAEOpenDocuments & 0xFFFF)};
    // messageLength counts the NULs but not the padding that rounds the block up to whole records.
    parameters.messageLength = static_cast<UInt32>(messageLength);
    char* message = reinterpret_cast<char*>(block.data() + 1);
    for (const std::string& document : documents) {
        std::memcpy(message, document.c_str(), document.size() + 1);
        message += document.size() + 1;
    }
    return block;
}

std::string ProcessLaunch::DocumentOfArgument(std::string_view argument) {
    // An argument that is no local file URL, or that has a malformed escape, is kept as a path as
    // it stands.
    return localPathOf(argument).value_or(std::string(argument));
}

namespace platform {

namespace Processes {

OSErr DocumentsOfLaunch(const AppParameters* parameters, std::vector<std::string>& documents) {
    documents.clear();
    if (parameters == nullptr) {
        return noErr;
    }
    if (!isOpenDocuments(*parameters)) {
        return paramErr;
    }
    const char* message = messageOf(parameters);
    const std::size_t length = parameters->messageLength;
    // A final NUL keeps strlen below inside the message; an empty message gives no documents.
    if (length > 0 && message[length - 1] != '\0') {
        return paramErr;
    }
    for (std::size_t at = 0; at < length;) {
        // Adjacent NULs give empty documents: "a\0\0" yields "a" and then "".
        const std::size_t size = std::strlen(message + at);
        documents.emplace_back(message + at, size);
        at += size + 1;
    }
    return noErr;
}

} // namespace Processes

} // namespace platform
