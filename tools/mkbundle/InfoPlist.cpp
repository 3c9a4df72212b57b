#include "InfoPlist.h"

#include <plist/plist.h>

#include <cerrno>
#include <fstream>
#include <memory>

void WriteInfoPlist(const std::filesystem::path& path, plist_t plist) {
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(plist, &xml, &length);
    std::unique_ptr<char, decltype(&plist_to_xml_free)> owner(xml, &plist_to_xml_free);

    std::ofstream file(path, std::ios::binary);
    file.write(xml, length);
    file.close();
    if (!file) {
        throw std::filesystem::filesystem_error("cannot write", path,
                                                std::error_code(errno, std::generic_category()));
    }
}
