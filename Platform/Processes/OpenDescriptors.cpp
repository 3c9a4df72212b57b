/*
 * Visits the open descriptors from a given number on. It reads the /proc/self/fd listing and, when
 * that cannot be read, falls back to probing each number below the soft limit on open files with
 * F_GETFD.
 */
#include "OpenDescriptors.h"

#include "AppInterface/FileDescriptor.h"
#include "Files/Listing.h"

#include <charconv>
#include <fcntl.h>
#include <sys/resource.h>

namespace platform {

namespace Processes {

namespace {

constexpr const char* ownDescriptors = "/proc/self/fd";

} // namespace

int ForEachOpenDescriptorFrom(int first, const std::function<int(int)>& each) {
    FolderListing listing;
    const FileDescriptor listed(open(ownDescriptors, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listed.isOpen() && ReadFolder(listed.get(), listing) == 0) {
        for (const FolderListing::Entry& entry : listing.entries) {
            std::string_view name = listing.nameOf(entry);
            int descriptor = -1;
            // A name that is no number leaves descriptor at -1, below any non-negative first, so
            // that entry is skipped.
            std::from_chars(name.data(), name.data() + name.size(), descriptor);
            // The listing's own descriptor is among them, and is no caller's.
            if (descriptor >= first && descriptor != listed.get()) {
                if (int answer = each(descriptor)) {
                    return answer;
                }
            }
        }
        return 0;
    }
    // Zero-initialized so that a failing getrlimit leaves a limit of 0, and the probe then visits
    // nothing.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    for (rlim_t descriptor = first; descriptor < limit.rlim_cur; ++descriptor) {
        if (fcntl(static_cast<int>(descriptor), F_GETFD) == -1) {
            continue;
        }
        if (int answer = each(static_cast<int>(descriptor))) {
            return answer;
        }
    }
    return 0;
}

} // namespace Processes

} // namespace platform
