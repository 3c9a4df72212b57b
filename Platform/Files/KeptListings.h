// Folder listings kept between File Manager calls, and the rule that decides
// when a kept one may be served again.
#pragma once

#include "ItemIdentity.h"
#include "Listing.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// A folder's children as read at one moment, sorted by their name bytes, with
/// who each child is once a call has had to ask.
struct FolderContents {
    ItemStamp stamp;        // the folder's, taken before its entries were read
    ItemIdentity identity;  // the folder's
    FolderListing children; // sorted
    std::vector<std::optional<ItemIdentity>> identities; // by position; empty until first asked
    std::vector<UInt32> nodeIDs; // by position, 0 until given; empty until first asked
};

namespace KeptListings {

/// The most listings kept, and the most children in all of them; the listing
/// used least recently goes first, but the one read last is always kept.
constexpr std::size_t keptListings = 64;
constexpr std::size_t keptChildren = std::size_t{1} << 18;

/// The kept contents of folder `folderID`, whose path is `path`, when they are
/// certainly still its contents (one look at the folder); otherwise null, and a
/// stale listing is let go.
std::shared_ptr<FolderContents> Current(UInt32 folderID, const std::string& path);

/// Reads the open folder `folder`, node `folderID`, and keeps what it read when
/// that may be served again. 0, or the errno value of the failure.
int Read(int folder, UInt32 folderID, std::shared_ptr<FolderContents>& contents);

/// The position of the child `name` in `contents`, or nothing.
std::optional<std::size_t> PositionOf(const FolderContents& contents, std::string_view name);

/// Who the child at `position` of `contents` (read from `folderPath`) is, asked
/// of the file system the first time only. 0, or the errno value of the failure.
int ChildIdentityOf(FolderContents& contents, std::size_t position, std::string_view folderPath,
                    ItemIdentity& identity);

/// The node id of the child at `position` of `contents` (read from
/// `folderPath`): the one it was given before while the catalog still holds it.
UInt32 ChildNodeIDOf(FolderContents& contents, std::size_t position, std::string_view folderPath);

} // namespace KeptListings

} // namespace platform
