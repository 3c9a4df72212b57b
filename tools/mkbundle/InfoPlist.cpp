/*
 * Serializes a property list to XML with libplist, writes the text to a file, and frees libplist's
 * buffer.
 */
#include "InfoPlist.h"

#include "WholeFile.h"

#include <plist/plist.h>

#include <memory>

void WriteInfoPlist(const std::filesystem::path& path, plist_t plist) {
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(plist, &xml, &length);
    std::unique_ptr<char, decltype(&plist_to_xml_free)> owner(xml, &plist_to_xml_free);

    WriteWholeFile(path, std::string_view(xml, length));
}
