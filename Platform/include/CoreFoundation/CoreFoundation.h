// CoreFoundation: the bundle, URL and string services, with the Mac names and
// the Copy/Get ownership rule (a Copy result is the caller's to CFRelease; a Get
// result is not).
#pragma once

#include "MacTypes.h"

struct FSRef;

using CFTypeRef = const void*;
using CFStringRef = const struct __CFString*;
using CFURLRef = const struct __CFURL*;
using CFBundleRef = struct __CFBundle*;
using CFArrayRef = const struct __CFArray*;
using CFBooleanRef = const struct __CFBoolean*;
using CFDictionaryRef = const struct __CFDictionary*;
using CFIndex = long;
using CFTypeID = unsigned long;
using CFStringEncoding = UInt32;
using CFAllocatorRef = const struct __CFAllocator*;

/// The only allocator here: every object is made with the default one.
inline constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;

enum : CFStringEncoding {
    kCFStringEncodingMacRoman = 0,
    kCFStringEncodingUTF8 = 0x08000100,
};

// Objects.
CFTypeRef CFRetain(CFTypeRef object);
/// Releases one reference; constant strings made by CFSTR are never freed.
void CFRelease(CFTypeRef object);
CFTypeID CFGetTypeID(CFTypeRef object);
CFTypeID CFStringGetTypeID();
CFTypeID CFURLGetTypeID();
CFTypeID CFBundleGetTypeID();
CFTypeID CFBooleanGetTypeID();
CFTypeID CFArrayGetTypeID();
CFTypeID CFDictionaryGetTypeID();
// The kinds of Info.plist value that carry no content any service reads: only
// their type tells them from a string.
CFTypeID CFNumberGetTypeID();
CFTypeID CFDateGetTypeID();
CFTypeID CFDataGetTypeID();

// Strings.
/// The constant string for a literal, made once and never freed.
CFStringRef __CFStringMakeConstantString(const char* cString);
#define CFSTR(literal) __CFStringMakeConstantString("" literal "")

/// A new string from the NUL-terminated `cStr` in `encoding` (Mac Roman or
/// UTF-8), or null when it is not text in that encoding. The caller releases it.
CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* cStr,
                                      CFStringEncoding encoding);

/// Writes the string into `buffer` as a NUL-terminated C string in `encoding`.
/// False, when the object is not a string, a character has no byte in the
/// encoding, the text holds a NUL, or the result and its NUL do not fit
/// `bufferSize`.
Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding);

// Booleans: the two constants, never freed.
extern const CFBooleanRef kCFBooleanTrue;
extern const CFBooleanRef kCFBooleanFalse;
/// True for kCFBooleanTrue; false for anything else, a value of another type
/// included.
Boolean CFBooleanGetValue(CFBooleanRef boolean);

// Arrays and dictionaries, as an Info.plist holds them (each value a CF object).
// Given anything else, they answer 0 or null.
/// How an array holds its values; only the CF-object kind exists here.
struct CFArrayCallBacks {
    CFIndex version;
};
inline constexpr CFArrayCallBacks kCFTypeArrayCallBacks{0};
/// A new array holding `numValues` CF objects of `values`, each retained; null
/// when `values` holds a null. The caller releases it.
CFArrayRef CFArrayCreate(CFAllocatorRef allocator, const void** values, CFIndex numValues,
                         const CFArrayCallBacks* callBacks);
CFIndex CFArrayGetCount(CFArrayRef array);
/// The value at `index` (0 to count - 1), or null outside that range; the array
/// keeps it.
const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index);
CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary);
/// The value of the string `key`, or null when there is none; the dictionary
/// keeps it.
const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key);

// Locales.
/// The language identifier that `localeIdentifier` names, as the Mac writes it:
/// the Mac's English names as their codes ("Korean" is "ko"), the language in
/// lower case, a region in upper case and a script capitalized, joined by "-"
/// ("pt_br" is "pt-BR", "zh_hans" is "zh-Hans"). Null when it names no
/// language. The caller releases it.
CFStringRef CFLocaleCreateCanonicalLanguageIdentifierFromString(CFAllocatorRef allocator,
                                                                CFStringRef localeIdentifier);

// Bundles.
/// The bundle at the folder `bundleURL` names, with its Info.plist read when
/// first asked for; null when there is no such folder. The caller releases it.
CFBundleRef CFBundleCreate(CFAllocatorRef allocator, CFURLRef bundleURL);
/// The bundle's CFBundleIdentifier, or null when it has none. Not released by
/// the caller.
CFStringRef CFBundleGetIdentifier(CFBundleRef bundle);
/// Loads the bundle's executable, the file CFBundleCopyExecutableURL names.
/// False when there is none or it cannot be loaded.
Boolean CFBundleLoadExecutable(CFBundleRef bundle);
/// The address of the exported function `functionName` of the loaded
/// executable, loading it first if need be; null when there is none.
void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName);
/// Unloads the executable; pointers taken from it must no longer be used.
void CFBundleUnloadExecutable(CFBundleRef bundle);
/// The bundle of the running executable: `<X>` when it runs as
/// `<X>/Contents/MacOS/<name>`. Never released by the caller.
CFBundleRef CFBundleGetMainBundle();
/// The value of `key` in the user's localization's InfoPlist.strings when it has
/// one (see Localizations below), else the Info.plist's; null when neither has
/// it. Both files are read once per bundle. Not released by the caller.
CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key);
/// The Info.plist's own keys, in no language (empty when it has none or cannot
/// be read); the bundle keeps it.
CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle);
/// The bundle's executable: `Contents/MacOS/<CFBundleExecutable>`, or
/// `Contents/Linux/<CFBundleExecutable>` when only that exists; named as the
/// bundle without its extension when the key is absent. Null when the key is
/// not a file name (a path, "..") or there is no such file. The caller
/// releases it.
CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle);

// Localizations: `Resources/<name>.lproj` folders. Info.plist values are
// answered in the user's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) where
// `<name>.lproj/InfoPlist.strings` has them, else as the Info.plist has them.
// The user's localization is the first of their languages that the bundle has
// (by its full name, "de_DE" or "de-DE", then the language alone, "de" or
// "German", then any region of it), else CFBundleDevelopmentRegion's.
/// The names of the bundle's localizations, as strings, sorted. The caller
/// releases the array.
CFArrayRef CFBundleCopyBundleLocalizations(CFBundleRef bundle);
/// Of `locArray` (localization names), the one the bundle services would use
/// for the languages of `prefArray` (the user's, when null), most wanted first,
/// as a one-element array; empty when none serves. Among several that serve a
/// language equally ("de" and "German"), the first by its name's bytes. The
/// caller releases the array.
CFArrayRef CFBundleCopyLocalizationsForPreferences(CFArrayRef locArray, CFArrayRef prefArray);
/// The value of `key` in `<localizationName>.lproj/<tableName>.strings` (table
/// "Localizable" when `tableName` is null; the user's localization when
/// `localizationName` is null); when it has none, `value` if that is not null,
/// else `key` (an empty string when `key` is null). A strings file that cannot
/// be read or is malformed has no values. The caller releases the string.
CFStringRef CFBundleCopyLocalizedStringForLocalization(CFBundleRef bundle, CFStringRef key,
                                                       CFStringRef value, CFStringRef tableName,
                                                       CFStringRef localizationName);

// The bundle's standard folders, returned whether or not they exist.
CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);
CFURLRef CFBundleCopyBuiltInPlugInsURL(CFBundleRef bundle);
CFURLRef CFBundleCopyPrivateFrameworksURL(CFBundleRef bundle);
CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle);
CFURLRef CFBundleCopySharedFrameworksURL(CFBundleRef bundle);
CFURLRef CFBundleCopySharedSupportURL(CFBundleRef bundle);
CFURLRef CFBundleCopySupportFilesDirectoryURL(CFBundleRef bundle);

// URLs.
/// A new file URL for the `bufLen` bytes of `buffer`, a path made absolute
/// against the current folder; null for an empty path. The caller releases it.
CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef allocator, const UInt8* buffer,
                                                 CFIndex bufLen, Boolean isDirectory);
/// The URL's file-system path as a NUL-terminated string. False when it does not
/// fit `maxBufLen`.
Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase, UInt8* buffer,
                                         CFIndex maxBufLen);
/// Resolves the URL's path to a File Manager reference. False when it names
/// nothing that exists. (Implemented with the File Manager.)
Boolean CFURLGetFSRef(CFURLRef url, FSRef* fsRef);
