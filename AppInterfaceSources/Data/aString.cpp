/*
 * Holds a counted run of bytes in a heap array that it owns, with the length kept apart so zero
 * bytes may sit inside. Every constructor goes through construct and every assignment through
 * assign, which end in replace; concatenate and insert likewise fill a new array before freeing
 * the old one. The char, C-string, P-string and byte-run overloads wrap their argument in a
 * temporary aString and call the aString form. Conversions out return new arrays the caller frees
 * with delete[], and the length readers decode the big-endian prefixes getAsPrefixed writes.
 */
#include "aString.h"

#include "ByteRuns.h"

#include <cstring>

// Counts live strings: construct raises it, the destructor lowers it, and construct lowers it
// again when assign throws.
long long aString::objectCount = 0;

// Construction, assignment, destruction.

// A constructor whose assignment runs out of memory takes its count back, so the
// counts stay an exact record of live objects.
template <typename... Argument>
void aString::construct(const Argument&... argument) {
    ++objectCount;
    try {
        assign(argument...);
    } catch (...) {
        --objectCount;
        throw;
    }
}

// Each constructor starts from a null buffer so the delete[] in replace is harmless on first use;
// even the empty string ends up holding an array from new char[0].
aString::aString() : buffer(nullptr), length(0) { construct(); }
aString::aString(const aString& other) : aObject(), buffer(nullptr), length(0) { construct(other); }
aString::aString(char character) : buffer(nullptr), length(0) { construct(character); }
aString::aString(unsigned char character) : buffer(nullptr), length(0) { construct(character); }
aString::aString(const char* cString) : buffer(nullptr), length(0) { construct(cString); }
aString::aString(const unsigned char* pString) : buffer(nullptr), length(0) { construct(pString); }
aString::aString(const char* bytes, unsigned long long count) : buffer(nullptr), length(0) {
    construct(bytes, count);
}

aString::~aString() {
    --objectCount;
    delete[] buffer;
    buffer = nullptr;
}

void aString::replace(const char* bytes, unsigned long long count) {
    // The new array is filled before the old one goes, so an allocation failure
    // leaves the string as it was and `bytes` may point into the old array.
    char* fresh = new char[count];
    // With count 0 nothing is read, so assign() may pass a null pointer; the zero-length array
    // still replaces the old one.
    ByteRuns::Copy(fresh, bytes, count);
    delete[] buffer;
    buffer = fresh;
    length = count;
}

void aString::assign() { replace(nullptr, 0); }
void aString::assign(const aString& other) { replace(other.buffer, other.length); }
void aString::assign(char character) { replace(&character, 1); }
void aString::assign(unsigned char character) {
    replace(reinterpret_cast<const char*>(&character), 1);
}
// The length comes from strlen, so the string stops before the first zero byte and that zero is
// not kept.
void aString::assign(const char* cString) { replace(cString, GetCStringLength(cString)); }
void aString::assign(const unsigned char* pString) {
    // A P-string's first byte is its length and the text follows it: for the bytes 3 'a' 'b' 'c'
    // the string becomes "abc" of length 3.
    replace(reinterpret_cast<const char*>(pString + 1), GetPStringLength(pString));
}
void aString::assign(const char* bytes, unsigned long long count) { replace(bytes, count); }

aString& aString::operator=(const aString& other) {
    assign(other);
    return *this;
}
aString& aString::operator=(char character) {
    assign(character);
    return *this;
}
aString& aString::operator=(unsigned char character) {
    assign(character);
    return *this;
}
aString& aString::operator=(const char* cString) {
    assign(cString);
    return *this;
}
aString& aString::operator=(const unsigned char* pString) {
    assign(pString);
    return *this;
}

// Comparison.

namespace {

// memcmp passes over equal bytes many times faster than a byte loop, but it
// orders bytes as unsigned values: it only finds the block where the strings
// part, and the bytes there are compared one by one.
constexpr unsigned long long equalBlock = 256;

// Returns the index of the first differing byte, or count when all match. Matching 256-byte blocks
// are skipped with memcmp; at never passes count, so count - at cannot wrap. For count 600 and a
// difference at byte 300, the first block matches, the second does not, and the byte loop runs
// from 256 to 300.
unsigned long long FirstDifference(const char* one, const char* other, unsigned long long count) {
    unsigned long long at = 0;
    while (count - at >= equalBlock && std::memcmp(one + at, other + at, equalBlock) == 0) {
        at += equalBlock;
    }
    while (at < count && one[at] == other[at]) {
        ++at;
    }
    return at;
}

} // namespace

// Bytes are read as signed, so bytes from 0x80 up sort before ASCII: 0xE9 reads as -23 and comes
// before 'a' at 97. When one string is a prefix of the other the shorter is less, "ab" before
// "abc". The result is always -1, 0 or 1.
int aString::compare(const aString& other) const {
    unsigned long long shorter = length < other.length ? length : other.length;
    const unsigned long long at = FirstDifference(buffer, other.buffer, shorter);
    if (at < shorter) {
        auto mine = static_cast<signed char>(buffer[at]);
        auto theirs = static_cast<signed char>(other.buffer[at]);
        return mine < theirs ? -1 : 1;
    }
    if (length == other.length) {
        return 0;
    }
    return length < other.length ? -1 : 1;
}
// Each form builds a temporary aString from its argument, so it can throw when that allocation
// fails.
int aString::compare(char character) const { return compare(aString(character)); }
int aString::compare(unsigned char character) const { return compare(aString(character)); }
int aString::compare(const char* cString) const { return compare(aString(cString)); }
int aString::compare(const unsigned char* pString) const { return compare(aString(pString)); }
int aString::compare(const char* bytes, unsigned long long count) const {
    return compare(aString(bytes, count));
}

// Conversion.

char aString::getAsChar() const { return length == 0 ? 0 : buffer[0]; }

unsigned char aString::getAsUnsignedChar() const {
    return length == 0 ? 0 : static_cast<unsigned char>(buffer[0]);
}

// Returns length + 1 bytes ending in 0; a zero byte inside the string ends the C string there for
// any reader that stops at the first 0.
char* aString::getAsCString() const {
    char* cString = new char[length + 1];
    ByteRuns::Copy(cString, buffer, length);
    cString[length] = 0;
    return cString;
}

// Writes count, the length capped at maximum, into prefixSize bytes, most significant first, then
// only the first count bytes, with no terminator. For a 300-byte string with prefixSize 2 the
// prefix is 0x01 0x2C; with prefixSize 1 and maximum 255 it is 0xFF and the last 45 bytes are
// dropped.
unsigned char* aString::getAsPrefixed(unsigned prefixSize, unsigned long long maximum) const {
    unsigned long long count = length > maximum ? maximum : length;
    auto* prefixed = new unsigned char[prefixSize + count];
    for (unsigned i = 0; i < prefixSize; ++i) {
        prefixed[i] = static_cast<unsigned char>(count >> (8 * (prefixSize - 1 - i)));
    }
    ByteRuns::Copy(reinterpret_cast<char*>(prefixed + prefixSize), buffer, count);
    return prefixed;
}

unsigned char* aString::getAsPString() const { return getAsPrefixed(1, 0xFF); }
unsigned char* aString::getAsShortPString() const { return getAsPrefixed(2, 0xFFFF); }
unsigned char* aString::getAsLongPString() const { return getAsPrefixed(4, 0xFFFFFFFF); }

unsigned long long aString::GetCStringLength(const char* cString) { return std::strlen(cString); }

unsigned long long aString::GetPStringLength(const unsigned char* pString) { return pString[0]; }

// Two bytes, most significant first, as getAsShortPString writes them: 0x01 0x2C gives 300.
unsigned long long aString::GetShortPStringLength(const unsigned char* shortPString) {
    return static_cast<unsigned long long>(shortPString[0]) << 8 | shortPString[1];
}

unsigned long long aString::GetLongPStringLength(const unsigned char* longPString) {
    return static_cast<unsigned long long>(longPString[0]) << 24 |
           static_cast<unsigned long long>(longPString[1]) << 16 |
           static_cast<unsigned long long>(longPString[2]) << 8 | longPString[3];
}

// Appending.

void aString::concatenate(const aString& other) {
    // `other` may be this string: its bytes are read before the old array goes.
    unsigned long long count = other.length;
    char* fresh = new char[length + count];
    ByteRuns::Copy(fresh, buffer, length);
    ByteRuns::Copy(fresh + length, other.buffer, count);
    delete[] buffer;
    buffer = fresh;
    length += count;
}
void aString::concatenate(char character) { concatenate(aString(character)); }
void aString::concatenate(unsigned char character) { concatenate(aString(character)); }
void aString::concatenate(const char* cString) { concatenate(aString(cString)); }
void aString::concatenate(const unsigned char* pString) { concatenate(aString(pString)); }
void aString::concatenate(const char* bytes, unsigned long long count) {
    concatenate(aString(bytes, count));
}

aString aString::concatenated(const aString& other) const {
    aString copy(buffer, length);
    copy.concatenate(other);
    return copy;
}
aString aString::concatenated(char character) const { return concatenated(aString(character)); }
aString aString::concatenated(unsigned char character) const {
    return concatenated(aString(character));
}
aString aString::concatenated(const char* cString) const { return concatenated(aString(cString)); }
aString aString::concatenated(const unsigned char* pString) const {
    return concatenated(aString(pString));
}
aString aString::concatenated(const char* bytes, unsigned long long count) const {
    return concatenated(aString(bytes, count));
}

aString& aString::operator+=(const aString& other) {
    concatenate(other);
    return *this;
}

// Inserting.

void aString::insert(const aString& other, unsigned long long position) {
    // An empty other changes nothing, and an empty string simply takes a copy of other whatever
    // the position.
    unsigned long long count = other.length;
    if (count == 0) {
        return;
    }
    if (length == 0) {
        assign(other);
        return;
    }
    // Position is a zero-based byte index clamped to the length, so a position past the end
    // appends: "X" into "abc" at 1 gives "aXbc", at 9 gives "abcX". Both arrays are read before
    // the old one is freed, so other may be this string.
    unsigned long long at = position < length ? position : length;
    char* fresh = new char[length + count];
    ByteRuns::Copy(fresh, buffer, at);
    ByteRuns::Copy(fresh + at, other.buffer, count);
    ByteRuns::Copy(fresh + at + count, buffer + at, length - at);
    delete[] buffer;
    buffer = fresh;
    length += count;
}
void aString::insert(char character, unsigned long long position) {
    insert(aString(character), position);
}
void aString::insert(unsigned char character, unsigned long long position) {
    insert(aString(character), position);
}
void aString::insert(const char* cString, unsigned long long position) {
    insert(aString(cString), position);
}
void aString::insert(const unsigned char* pString, unsigned long long position) {
    insert(aString(pString), position);
}
void aString::insert(const char* bytes, unsigned long long count, unsigned long long position) {
    insert(aString(bytes, count), position);
}

// Leading part and letter case.

void aString::left(unsigned long long count) {
    // A count above the length leaves the string as it is: "hello" with count 2 becomes "he", with
    // 10 stays "hello", with 0 becomes empty.
    if (length == 0 || count > length) {
        return;
    }
    replace(buffer, count);
}

aString aString::lefted(unsigned long long count) const {
    aString copy(buffer, length);
    copy.left(count);
    return copy;
}

void aString::lowercase() {
    // Only A to Z change, each by 0x20; every other byte, including those from 0x80 up, is left
    // alone.
    for (unsigned long long i = 0; i < length; ++i) {
        if (buffer[i] >= 'A' && buffer[i] <= 'Z') {
            buffer[i] = static_cast<char>(buffer[i] + 0x20);
        }
    }
}

void aString::uppercase() {
    for (unsigned long long i = 0; i < length; ++i) {
        if (buffer[i] >= 'a' && buffer[i] <= 'z') {
            buffer[i] = static_cast<char>(buffer[i] - 0x20);
        }
    }
}

aString aString::lowercased() const {
    aString copy(buffer, length);
    copy.lowercase();
    return copy;
}

aString aString::uppercased() const {
    aString copy(buffer, length);
    copy.uppercase();
    return copy;
}

// Text.

aString aString::GetEndOfLine() { return aString('\r'); }

// Digits come out least significant first, so each goes in front.
aString aString::GetDigits(unsigned int magnitude) {
    // A magnitude of 0 yields an empty string, which is why both callers handle 0 first. For 407
    // the loop inserts '7', then '0' in front, then '4', giving "407".
    aString text;
    while (magnitude > 0) {
        text.insert(static_cast<char>('0' + magnitude % 10), 0);
        magnitude /= 10;
    }
    return text;
}

aString aString::GetFromInteger(int value) {
    if (value == 0) {
        return aString("0");
    }
    // Unsigned negation, so that -2147483648 has its magnitude 2147483648.
    unsigned int magnitude =
        value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
    aString text = GetDigits(magnitude);
    if (value < 0) {
        text.insert('-', 0);
    }
    return text;
}

aString aString::GetFromUnsignedInteger(unsigned int value) {
    if (value == 0) {
        return aString("0");
    }
    return GetDigits(value);
}
