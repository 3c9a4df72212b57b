#include "Catalog.h"

#include "Files/Files.h"

#include <list>
#include <new>
#include <unordered_map>

namespace platform {

namespace FileCatalog {

namespace {

// Ids below this one are kept for the root and its parent, as on HFS.
constexpr UInt32 firstFreeID = 16;

// A path let go to stay within keptPaths takes its id with it: the id is never
// given again, and a path met again after that gets a new one. Giving the old
// id back would need the catalog to remember every path it ever met, which is
// the growth the bound is there to stop. So a reference or FSSpec that still
// carries the old id no longer finds its item (fnfErr, or dirNFErr for a folder
// id), which is what it would answer for an item that is gone; it never finds
// another item, since no other path can ever hold that id. A program that uses
// a reference keeps its path among the most recently used: only references
// left untouched while more than keptPaths other paths were met are lost.
struct Node {
    std::string path;
    UInt32 id;
};

struct Catalog {
    std::list<Node> nodes; // most recently used first; a node never moves in memory
    std::unordered_map<std::string_view, std::list<Node>::iterator> byPath;
    std::unordered_map<UInt32, std::list<Node>::iterator> byID;
    UInt32 nextID = firstFreeID;
};

Catalog& catalog() {
    static Catalog* theCatalog = new Catalog; // lives as long as the process
    return *theCatalog;
}

const std::string rootPath = "/";

/// The node `key` finds in `index` (byPath or byID), made the most recently
/// used; null when there is none.
template <typename Index, typename Key>
const Node* use(Catalog& c, const Index& index, const Key& key) {
    const auto found = index.find(key);
    if (found == index.end()) {
        return nullptr;
    }
    c.nodes.splice(c.nodes.begin(), c.nodes, found->second);
    return &*found->second;
}

void letGoOfTheOldest(Catalog& c) {
    while (c.nodes.size() > keptPaths) {
        const Node& oldest = c.nodes.back();
        c.byPath.erase(oldest.path);
        c.byID.erase(oldest.id);
        c.nodes.pop_back();
    }
}

} // namespace

UInt32 NodeIDOf(std::string_view path) {
    if (path == rootPath) {
        return fsRtDirID;
    }
    Catalog& c = catalog();
    if (const Node* known = use(c, c.byPath, path)) {
        return known->id;
    }
    if (c.nextID == 0) { // every id has been given
        throw std::bad_alloc();
    }
    c.nodes.push_front({std::string(path), c.nextID});
    try {
        c.byPath.emplace(c.nodes.front().path, c.nodes.begin());
        try {
            c.byID.emplace(c.nextID, c.nodes.begin());
        } catch (...) {
            c.byPath.erase(c.nodes.front().path);
            throw;
        }
    } catch (...) {
        c.nodes.pop_front();
        throw;
    }
    letGoOfTheOldest(c);
    return c.nextID++;
}

bool StillNames(UInt32 nodeID) {
    Catalog& c = catalog();
    return nodeID == fsRtDirID || use(c, c.byID, nodeID) != nullptr;
}

std::optional<UInt32> KnownNodeIDOf(std::string_view path) {
    if (path == rootPath) {
        return fsRtDirID;
    }
    Catalog& c = catalog();
    const Node* known = use(c, c.byPath, path);
    return known != nullptr ? std::optional(known->id) : std::nullopt;
}

bool WasGiven(UInt32 nodeID) {
    const UInt32 next = catalog().nextID;
    return nodeID == fsRtDirID || (nodeID >= firstFreeID && (next == 0 || nodeID < next));
}

std::optional<std::string> PathOf(UInt32 nodeID) {
    if (nodeID == fsRtDirID) {
        return rootPath;
    }
    Catalog& c = catalog();
    const Node* known = use(c, c.byID, nodeID);
    return known != nullptr ? std::optional(known->path) : std::nullopt;
}

} // namespace FileCatalog

} // namespace platform
