#include "OpenDescriptors.h"

#include "Files/Listing.h"

#include <charconv>
#include <fcntl.h>
#include <sys/resource.h>

namespace platform {

namespace Processes {

namespace {

constexpr const char* ownDescriptors = "/proc/self/fd";

int EachIfOpen(int descriptor, const std::function<int(int)>& each) {
    return fcntl(descriptor, F_GETFD) == -1 ? 0 : each(descriptor);
}

} // namespace

int ForEachOpenDescriptorFrom(int first, const std::function<int(int)>& each) {
    FolderListing listing;
    if (ReadFolderAt(ownDescriptors, listing) == noErr) {
        for (const FolderListing::Entry& entry : listing.entries) {
            std::string_view name = listing.nameOf(entry);
            int descriptor = -1;
            std::from_chars(name.data(), name.data() + name.size(), descriptor);
            // The listing's own descriptor is among them, closed by now.
            if (descriptor >= first) {
                if (int answer = EachIfOpen(descriptor, each)) {
                    return answer;
                }
            }
        }
        return 0;
    }
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    for (rlim_t descriptor = first; descriptor < limit.rlim_cur; ++descriptor) {
        if (int answer = EachIfOpen(static_cast<int>(descriptor), each)) {
            return answer;
        }
    }
    return 0;
}

} // namespace Processes

} // namespace platform
