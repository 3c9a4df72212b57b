// An author's own Info.plist, merged with what mkbundle writes: the author's
// keys kept, mkbundle's added where absent.
#pragma once

#include "DocumentOptions.h"

#include <plist/plist.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// A property list node and all it holds, freed when the last holder goes.
using SharedPlist = std::shared_ptr<void>;

/// The dictionary in the property list file at `path` (XML or binary). Throws
/// BundleRefusal when it cannot be read or is no dictionary.
SharedPlist ReadAuthorInfoPlist(const std::filesystem::path& path);

/// The string value of `key` in `dictionary`; nothing when it has none or
/// another kind of value.
std::optional<std::string> StringKey(plist_t dictionary, const char* key);

/// A key a command-line option gives, with the value it gives.
struct OptionKey {
    const char* key;
    std::string value;
    std::string option; // "--identifier", as the message names it
};

/// Refuses, with one line, a key of the author's `dictionary` (read from
/// `path`) that says otherwise than an option: a string of another value, or,
/// for `present` keys, any value at all.
void RefuseContradictions(plist_t dictionary, const std::filesystem::path& path,
                          const std::vector<OptionKey>& strings,
                          const std::vector<OptionKey>& present);

/// The Info.plist to write: the author's keys (`author` may be null), then each
/// of `entries` where the author has no such key, the document keys of
/// `types` and `documents` (the author's own were refused when these give
/// any), and ZQLaunchPassesArguments true when --pass-arguments asks or the
/// bundle declares document or URL types (unless the author set it). The caller
/// frees the result with plist_free.
plist_t MergedInfoPlist(plist_t author,
                        const std::vector<std::pair<std::string, std::string>>& entries,
                        const DocumentOptions& documents,
                        const std::vector<DocumentTypeOption>& types);
