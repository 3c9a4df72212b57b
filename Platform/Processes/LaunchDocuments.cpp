#include "LaunchDocuments.h"

#include <cstring>

namespace {

const char* messageOf(const AppParameters* parameters) {
    return reinterpret_cast<const char*>(parameters + 1);
}

bool isOpenDocuments(const AppParameters& parameters) {
    const auto& event = parameters.theMsgEvent;
    return event.what == kHighLevelEvent && event.message == kCoreEventClass &&
           static_cast<UInt16>(event.where.v) == (kAEOpenDocuments >> 16) &&
           static_cast<UInt16>(event.where.h) == (kAEOpenDocuments & 0xFFFF);
}

} // namespace

std::vector<AppParameters>
ProcessLaunch::OpenDocumentsParameters(const std::vector<std::string>& documents) {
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
    parameters.messageLength = static_cast<UInt32>(messageLength);
    char* message = reinterpret_cast<char*>(block.data() + 1);
    for (const std::string& document : documents) {
        std::memcpy(message, document.c_str(), document.size() + 1);
        message += document.size() + 1;
    }
    return block;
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
    if (length > 0 && message[length - 1] != '\0') {
        return paramErr;
    }
    for (std::size_t at = 0; at < length;) {
        const std::size_t size = std::strlen(message + at);
        documents.emplace_back(message + at, size);
        at += size + 1;
    }
    return noErr;
}

} // namespace Processes

} // namespace platform
