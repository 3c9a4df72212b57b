/*
 * Exercises aMemoryBlock, a byte buffer built from a size, another block, an aString, a pointer
 * and count, or a Handle, which hands its bytes back out as a new Handle or Ptr. Helpers turn
 * blocks into byte vectors, so checks compare contents rather than addresses. The tests cover
 * construction and object counting, independence from sources, failing allocations through
 * StepThroughAllocationFailures, bounds checks, big-endian layout and handing out copies. The
 * range tests run one accessor table through expectRefused, which first measures the allocations
 * of a bare range error and then compares the refused call's allocations against that figure.
 */
#include "aMemoryBlock.h"

#include "AllocationFaults.h"
#include "aExceptionTestAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Copies count bytes starting at bytes into a vector; with a count of 0 the vector is empty and
// nothing is read, which the null-valued default block relies on.
Bytes bytesAt(const char* bytes, unsigned long long count) {
    const auto* first = reinterpret_cast<const unsigned char*>(bytes);
    return Bytes(first, first + count);
}

// Reads exactly getLength() bytes, so embedded zero bytes count and nothing past the end is
// compared.
Bytes bytesOf(const aMemoryBlock& block) { return bytesAt(block.getValue(), block.getLength()); }

// Goes through the pointer-and-count constructor, so every test block is a copy of the vector's
// bytes.
aMemoryBlock blockOf(const Bytes& bytes) {
    return aMemoryBlock(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Turns any typed read into decimal text, so char results print as numbers rather than as
// characters.
template <typename Value>
std::string text(Value value) {
    return std::to_string(value);
}

// 2^64 - 1, the largest offset; adding any nonzero width to it wraps past zero, so a bound checked
// only on the wrapped sum would wrongly pass.
constexpr unsigned long long lastOffset = std::numeric_limits<unsigned long long>::max();

} // namespace

// Construction.

TEST(aMemoryBlockConstruction, EachWayHoldsItsBytesAndCountsOneBlock) {
    // The zero in the middle shows that lengths come from the count and are not cut at the first
    // zero byte.
    const char withZero[] = {'a', 'b', 0, 'c', 'd'};
    const aMemoryBlock source = blockOf({9, 8, 7});
    const aMemoryBlock none;
    // The four distinct bytes 0xF0 to 0xF3 show that the block copied the handle's own contents.
    Handle handle = NewHandle(4);
    ASSERT_NE(handle, nullptr);
    for (int i = 0; i < 4; ++i) {
        (*handle)[i] = static_cast<char>(0xF0 + i);
    }
    Handle emptyHandle = NewHandle(0);
    // A handle value whose memory is already released; the case table expects an empty block from
    // it.
    Handle disposed = NewHandle(4);
    DisposeHandle(disposed);
    // A master pointer to stack bytes; its address serves as a Handle that NewHandle never made.
    char foreignBytes[4] = {1, 2, 3, 4};
    Ptr foreignMaster = foreignBytes;

    struct Case {
        const char* way;
        std::function<aMemoryBlock()> make;
        Bytes bytes;
        // nullValue is true only for the default constructor; every other way, even a size of 0 or
        // a copy of a default block, must give a non-null value.
        bool nullValue;
    } cases[] = {
        {"default", [] { return aMemoryBlock(); }, {}, true},
        {"size 0", [] { return aMemoryBlock(0ull); }, {}, false},
        {"size 5, zeroed", [] { return aMemoryBlock(5ull); }, {0, 0, 0, 0, 0}, false},
        {"copy", [&] { return aMemoryBlock(source); }, {9, 8, 7}, false},
        {"copy of a default block", [&] { return aMemoryBlock(none); }, {}, false},
        {"string with a zero byte",
         [&] { return aMemoryBlock(aString(withZero, 5)); },
         {'a', 'b', 0, 'c', 'd'},
         false},
        {"empty string", [] { return aMemoryBlock(aString()); }, {}, false},
        {"pointer", [&] { return aMemoryBlock(withZero, 3); }, {'a', 'b', 0}, false},
        {"null pointer, size 0", [] { return aMemoryBlock(nullptr, 0); }, {}, false},
        {"handle", [&] { return aMemoryBlock(handle); }, {0xF0, 0xF1, 0xF2, 0xF3}, false},
        {"zero-byte handle", [&] { return aMemoryBlock(emptyHandle); }, {}, false},
        // Handles the Memory Manager does not know as live give an empty block.
        {"null handle", [] { return aMemoryBlock(Handle{}); }, {}, false},
        {"disposed handle", [&] { return aMemoryBlock(disposed); }, {}, false},
        {"handle not made by NewHandle", [&] { return aMemoryBlock(&foreignMaster); }, {}, false},
    };
    for (const auto& c : cases) {
        // Both counts are read before each case, so the block's creation and destruction can be
        // measured against them.
        const long long blocks = aMemoryBlock::objectCount, objects = aObject::objectCount;
        {
            const aMemoryBlock block = c.make();
            // One construction must raise both aMemoryBlock's count and the base aObject count by
            // exactly one.
            EXPECT_EQ(aMemoryBlock::objectCount, blocks + 1) << c.way;
            EXPECT_EQ(aObject::objectCount, objects + 1) << c.way;
            EXPECT_EQ(block.getLength(), c.bytes.size()) << c.way;
            EXPECT_EQ(block.getValue() == nullptr, c.nullValue) << c.way;
            EXPECT_EQ(bytesOf(block), c.bytes) << c.way;
        }
        // Leaving the inner scope destroys the block, and both counts must fall back, so no way of
        // construction leaves a count behind.
        EXPECT_EQ(aMemoryBlock::objectCount, blocks) << c.way;
        EXPECT_EQ(aObject::objectCount, objects) << c.way;
    }
    // Only the two live handles are released here; disposed was released before the table was
    // built.
    DisposeHandle(handle);
    DisposeHandle(emptyHandle);
}

// Every constructor that copies bytes shares nothing with where they came from.
TEST(aMemoryBlockConstruction, BlocksAndTheirSourcesChangeIndependently) {
    const Bytes original{1, 2, 3, 4, 5};
    aMemoryBlock sourceBlock = blockOf(original);
    // The literal has exactly five bytes before its terminator, matching original.
    aString sourceString("\x01\x02\x03\x04\x05");
    char sourceBytes[] = {1, 2, 3, 4, 5};
    // The handle is taken before any case runs, and the handle case still requires it to read 1 to
    // 5.
    Handle sourceHandle = sourceBlock.getAsHandle();
    ASSERT_NE(sourceHandle, nullptr);

    struct Case {
        const char* source;
        std::function<aMemoryBlock()> make;
        std::function<Bytes()> bytes;
        // change alters byte 4 of the source after the block is made, to show the block does not
        // follow later edits to the source.
        std::function<void()> change;
    } cases[] = {
        {"block", [&] { return aMemoryBlock(sourceBlock); }, [&] { return bytesOf(sourceBlock); },
         [&] { sourceBlock.setUChar(0x77, 4); }},
        {"string", [&] { return aMemoryBlock(sourceString); },
         [&] { return bytesAt(sourceString.getValue(), sourceString.getLength()); },
         [&] { sourceString[4] = 0x77; }},
        {"pointer", [&] { return aMemoryBlock(sourceBytes, 5); },
         [&] { return bytesAt(sourceBytes, 5); }, [&] { sourceBytes[4] = 0x77; }},
        {"handle", [&] { return aMemoryBlock(sourceHandle); },
         [&] {
             return bytesAt(*sourceHandle,
                            static_cast<unsigned long long>(GetHandleSize(sourceHandle)));
         },
         [&] { (*sourceHandle)[4] = 0x77; }},
    };
    for (const auto& c : cases) {
        aMemoryBlock block = c.make();
        // Writing 0xEE into the block's first byte and then finding the source still equal to
        // original shows the block does not write through to the source.
        block.setUChar(0xEE, 0);
        EXPECT_EQ(c.bytes(), original) << c.source;
        c.change();
        // The block must show its own 0xEE and keep 5 at byte 4, even though the source now holds
        // 0x77 there.
        EXPECT_EQ(bytesOf(block), (Bytes{0xEE, 2, 3, 4, 5})) << c.source;
    }
    // A state of 0 means no lock or other flag remains after aMemoryBlock has read from the
    // handle.
    EXPECT_EQ(HGetState(sourceHandle), 0) << "the handle was left locked";
    DisposeHandle(sourceHandle);
}

// Running out of memory: whichever allocation fails, an operation either finishes
// or lets std::bad_alloc out, and leaves no block, no count and no change behind.
TEST(aMemoryBlockOutOfMemory, EveryOperationFinishesOrChangesNothing) {
    // Every case starts from a fresh eight-byte block holding these bytes.
    const Bytes original = {1, 2, 3, 4, 5, 6, 7, 8};
    const aMemoryBlock source = blockOf({1, 2, 3, 4});
    const aString string("text");
    const char bytes[] = {1, 2, 3};
    Handle handle = NewHandle(4);
    ASSERT_NE(handle, nullptr);
    // A range error makes its aException, whose strings allocate too.
    auto rangeError = [](const std::function<void()>& access) {
        try {
            access();
            ADD_FAILURE() << "no range error";
        } catch (const aException&) {
        }
    };

    // The constructing cases leave the given block alone. The four out-of-range cases each reach
    // one byte past the eight: get(7, 2), set at 6 for 3, getLong at 5 and setLongLong at 1. So
    // after stays original for all of these cases.
    struct Case {
        const char* operation;
        std::function<void(aMemoryBlock&)> run;
        // after is the block's expected content when the operation completes; when an allocation
        // has failed, the check expects original instead.
        Bytes after;
    } cases[] = {
        {"make from a size", [](aMemoryBlock&) { EXPECT_EQ(aMemoryBlock(16ull).getLength(), 16u); },
         original},
        {"make a copy",
         [&](aMemoryBlock&) { EXPECT_EQ(bytesOf(aMemoryBlock(source)), bytesOf(source)); },
         original},
        {"make from a string",
         [&](aMemoryBlock&) { EXPECT_EQ(aMemoryBlock(string).getLength(), 4u); }, original},
        {"make from a handle",
         [&](aMemoryBlock&) { EXPECT_EQ(aMemoryBlock(handle).getLength(), 4u); }, original},
        {"make from bytes",
         [&](aMemoryBlock&) { EXPECT_EQ(aMemoryBlock(bytes, 3).getLength(), 3u); }, original},
        {"get",
         [](aMemoryBlock& b) {
             // get hands back a new[] array that the caller owns; unique_ptr<char[]> releases it
             // with delete[].
             std::unique_ptr<char[]> got(b.get(1, 2));
             EXPECT_EQ(bytesAt(got.get(), 2), (Bytes{2, 3}));
         },
         original},
        {"get out of range", [&](aMemoryBlock& b) { rangeError([&] { delete[] b.get(7, 2); }); },
         original},
        {"set out of range", [&](aMemoryBlock& b) { rangeError([&] { b.set(bytes, 6, 3); }); },
         original},
        {"typed read out of range", [&](aMemoryBlock& b) { rangeError([&] { b.getLong(5); }); },
         original},
        {"typed write out of range",
         [&](aMemoryBlock& b) { rangeError([&] { b.setLongLong(-1, 1); }); }, original},
        {"set", [&](aMemoryBlock& b) { b.set(bytes, 5, 3); }, {1, 2, 3, 4, 5, 1, 2, 3}},
        {"typed write",
         [](aMemoryBlock& b) { b.setUShort(0xABCD, 0); },
         {0xAB, 0xCD, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        // For each case, the harness receives a factory for a fresh block, the operation, and a
        // check that is given the block and whether an allocation failed.
        StepThroughAllocationFailures([&] { return blockOf(original); }, c.run,
                                      [&](const aMemoryBlock& b, bool failed) {
                                          // A failure must leave the block exactly as it was made;
                                          // success must leave the case's after bytes, for example
                                          // 1, 2, 3 in bytes 5 to 7 after set(bytes, 5, 3).
                                          EXPECT_EQ(bytesOf(b), failed ? original : c.after);
                                      });
    }
    DisposeHandle(handle);
}

TEST(aMemoryBlockOutOfMemory, ASizeBeyondTheMachineLeavesNoBlock) {
    const long long blocks = aMemoryBlock::objectCount, objects = aObject::objectCount;
    // A size of 2^64 - 1 cannot be allocated, so the constructor must throw std::bad_alloc and
    // leave both counts as they were.
    EXPECT_THROW(aMemoryBlock block(lastOffset), std::bad_alloc);
    EXPECT_EQ(aMemoryBlock::objectCount, blocks);
    EXPECT_EQ(aObject::objectCount, objects);
}

// The range test, shared by every accessor.

namespace {

// One entry per range-tested accessor: the bytes it covers and a call of it.
struct Accessor {
    // Labels failure messages.
    const char* name;
    // The number of bytes the accessor covers from its offset, which the range cases use to place
    // their offsets.
    unsigned long long width;
    // Runs the accessor once at an offset, discarding any value it reads and deleting any array
    // that get returns.
    std::function<void(aMemoryBlock&, unsigned long long)> call;
};

using Offset = unsigned long long;

const std::vector<Accessor>& rangeTestedAccessors() {
    // Static, so that the non-capturing set entry can refer to it; the accessor vector is built
    // once and shared by every range test.
    static const char three[3] = {0x11, 0x22, 0x33};
    static const std::vector<Accessor> accessors = {
        {"getChar", 1, [](aMemoryBlock& b, Offset o) { b.getChar(o); }},
        {"getUChar", 1, [](aMemoryBlock& b, Offset o) { b.getUChar(o); }},
        {"getShort", 2, [](aMemoryBlock& b, Offset o) { b.getShort(o); }},
        {"getUShort", 2, [](aMemoryBlock& b, Offset o) { b.getUShort(o); }},
        {"getLong", 4, [](aMemoryBlock& b, Offset o) { b.getLong(o); }},
        {"getULong", 4, [](aMemoryBlock& b, Offset o) { b.getULong(o); }},
        {"getLongLong", 8, [](aMemoryBlock& b, Offset o) { b.getLongLong(o); }},
        {"getULongLong", 8, [](aMemoryBlock& b, Offset o) { b.getULongLong(o); }},
        {"setChar", 1, [](aMemoryBlock& b, Offset o) { b.setChar(-1, o); }},
        {"setUChar", 1, [](aMemoryBlock& b, Offset o) { b.setUChar(0xFF, o); }},
        {"setShort", 2, [](aMemoryBlock& b, Offset o) { b.setShort(-1, o); }},
        {"setUShort", 2, [](aMemoryBlock& b, Offset o) { b.setUShort(0xFFFF, o); }},
        {"setLong", 4, [](aMemoryBlock& b, Offset o) { b.setLong(-1, o); }},
        {"setULong", 4, [](aMemoryBlock& b, Offset o) { b.setULong(0xFFFFFFFF, o); }},
        {"setLongLong", 8, [](aMemoryBlock& b, Offset o) { b.setLongLong(-1, o); }},
        {"setULongLong", 8, [](aMemoryBlock& b, Offset o) { b.setULongLong(~0ull, o); }},
        {"get", 3, [](aMemoryBlock& b, Offset o) { delete[] b.get(o, 3); }},
        {"set", 3, [](aMemoryBlock& b, Offset o) { b.set(three, o, 3); }},
    };
    return accessors;
}

// Counts the allocations made by one bare A_THROW caught as aException, armed with
// FailAllocationAfter(0). expectRefused requires a refused call to allocate exactly this many.
unsigned long allocationsOfARangeError() {
    FailAllocationAfter(0);
    try {
        A_THROW();
    } catch (const aException&) {
    }
    return AllocationsSinceArmed();
}

// Calls the accessor where it must be refused: it throws a bare range error and has
// read, written and allocated nothing. Returns the throw site.
std::pair<std::string, int> expectRefused(const Accessor& accessor, aMemoryBlock& block,
                                          Offset offset, const char* where) {
    // Snapshot for the closing check that a refused call wrote nothing.
    const Bytes before = bytesOf(block);
    // Measured before the counter is armed for the call, because the measurement arms the counter
    // itself.
    const unsigned long throwing = allocationsOfARangeError();
    std::pair<std::string, int> site;
    // Re-arms the counter, so AllocationsSinceArmed below counts only what the accessor call made.
    FailAllocationAfter(0);
    try {
        accessor.call(block, offset);
        // Every offset passed here lies outside the block, so a call that returns is a failure.
        ADD_FAILURE() << accessor.name << " " << where << ": not refused";
    } catch (const aException& e) {
        // Equal counts mean the accessor allocated nothing beyond what the exception itself needs,
        // for example no copy of the bytes made before the check.
        EXPECT_EQ(AllocationsSinceArmed(), throwing) << accessor.name << " " << where;
        // An empty description and an empty condition mark a bare range error rather than a
        // described failure.
        EXPECT_EQ(e.getDescription().getLength(), 0u) << accessor.name;
        EXPECT_EQ(e.getCondition().getLength(), 0u) << accessor.name;
        // The throw site must be recorded with a non-empty file and a positive line, so the caller
        // can tell accessors apart.
        EXPECT_TRUE(aExceptionTestAccess::HasFileAndLine(e)) << accessor.name;
        const aString file = aExceptionTestAccess::File(e);
        site = {std::string(file.getValue(), file.getLength()), aExceptionTestAccess::Line(e)};
        EXPECT_FALSE(site.first.empty()) << accessor.name;
        EXPECT_GT(site.second, 0) << accessor.name;
    }
    // This check comes after the catch, so a refused call must leave all eight bytes, or the empty
    // default block, untouched.
    EXPECT_EQ(bytesOf(block), before) << accessor.name << " " << where << " changed the block";
    return site;
}

} // namespace

TEST(aMemoryBlockRange, EveryAccessorIsExactAtTheEndAndNeverWraps) {
    // Offsets are derived from each accessor's width n on an 8-byte block. For getLong (n = 4), 4
    // is allowed, 5 reaches byte 8, and 8 starts at the end. 2^64 - 1 wraps to 3, and 2^64 - 4
    // makes offset + n wrap exactly to 0, which a sum-only check would accept.
    struct Case {
        const char* where;
        std::function<Offset(Offset width)> offset;
        bool allowed;
    } cases[] = {
        {"ending at the last byte", [](Offset n) { return 8 - n; }, true},
        {"reaching one byte past", [](Offset n) { return 9 - n; }, false},
        {"starting at the end", [](Offset) { return 8ull; }, false},
        {"at offset 2^64 - 1", [](Offset) { return lastOffset; }, false},
        {"whose end wraps to 0", [](Offset n) { return 0 - n; }, false},
    };
    // Collects each refusal's file and line; an accessor refused four times from one site adds
    // only one entry.
    std::set<std::pair<std::string, int>> sites;
    for (const Accessor& accessor : rangeTestedAccessors()) {
        for (const auto& c : cases) {
            // A fresh block for each case, because the allowed writes change it.
            aMemoryBlock block = blockOf({0, 1, 2, 3, 4, 5, 6, 7});
            const Offset offset = c.offset(accessor.width);
            if (c.allowed) {
                EXPECT_NO_THROW(accessor.call(block, offset)) << accessor.name << " " << c.where;
            } else {
                sites.insert(expectRefused(accessor, block, offset, c.where));
            }
        }
    }
    // Requires as many distinct sites as there are accessors, as happens when each accessor
    // reports from a site of its own.
    EXPECT_EQ(sites.size(), rangeTestedAccessors().size()) << "accessors share a throw site";
}

// A default block has length 0, so even offset 0 is out of range for every width from 1 to 8.
TEST(aMemoryBlockRange, ADefaultBlockRefusesEveryByte) {
    aMemoryBlock block;
    for (const Accessor& accessor : rangeTestedAccessors()) {
        expectRefused(accessor, block, 0, "at offset 0 of a default block");
    }
}

TEST(aMemoryBlockRange, ZeroBytesFitAnywhereUpToTheLength) {
    aMemoryBlock none, eight = blockOf({0, 1, 2, 3, 4, 5, 6, 7});
    // A get of 0 bytes still returns an array, which the call frees with delete[].
    const Accessor getNothing{"get 0 bytes", 0,
                              [](aMemoryBlock& b, Offset o) { delete[] b.get(o, 0); }};
    // A set of 0 bytes with a null source, which the allowed cases must accept.
    const Accessor setNothing{"set 0 bytes", 0,
                              [](aMemoryBlock& b, Offset o) { b.set(nullptr, o, 0); }};
    // With no width, only the offset itself must lie between 0 and the length: the empty block
    // allows only 0, and the eight-byte block allows 0 and 8 but refuses 9 and 2^64 - 1.
    struct Case {
        aMemoryBlock& block;
        Offset offset;
        bool allowed;
    } cases[] = {
        {none, 0, true},  {none, 1, false},  {eight, 0, true},
        {eight, 8, true}, {eight, 9, false}, {eight, lastOffset, false},
    };
    for (const auto& c : cases) {
        for (const Accessor* accessor : {&getNothing, &setNothing}) {
            if (c.allowed) {
                EXPECT_NO_THROW(accessor->call(c.block, c.offset)) << accessor->name << c.offset;
            } else {
                expectRefused(*accessor, c.block, c.offset, "past the length");
            }
        }
    }
    // Even at zero length on a default block, get returns a non-null array, so its result can
    // always be passed to delete[].
    char* nothing = none.get(0, 0);
    EXPECT_NE(nothing, nullptr);
    delete[] nothing;
}

// Byte layout.

TEST(aMemoryBlockLayout, TypedWritesAreBigEndianAtEveryOffset) {
    using Block = aMemoryBlock;
    // Each case pairs a typed write with its read, the big-endian bytes the write must produce,
    // and the decimal text the read must give back. For -0x0102030405060708, inverting 01 02 03 04
    // 05 06 07 08 gives FE FD FC FB FA F9 F8 F7, and adding one gives the final F8.
    struct Case {
        const char* write;
        std::function<void(Block&, Offset)> set;
        std::function<std::string(const Block&, Offset)> get;
        Bytes bytes;
        std::string value;
    } cases[] = {
        {"setChar(-1)",
         [](Block& b, Offset o) { b.setChar(-1, o); },
         [](const Block& b, Offset o) { return text(b.getChar(o)); },
         {0xFF},
         "-1"},
        {"setUChar(200)",
         [](Block& b, Offset o) { b.setUChar(200, o); },
         [](const Block& b, Offset o) { return text(b.getUChar(o)); },
         {0xC8},
         "200"},
        {"setShort(-32768)",
         [](Block& b, Offset o) { b.setShort(-32768, o); },
         [](const Block& b, Offset o) { return text(b.getShort(o)); },
         {0x80, 0x00},
         "-32768"},
        {"setUShort(258)",
         [](Block& b, Offset o) { b.setUShort(258, o); },
         [](const Block& b, Offset o) { return text(b.getUShort(o)); },
         {0x01, 0x02},
         "258"},
        {"setLong(-2)",
         [](Block& b, Offset o) { b.setLong(-2, o); },
         [](const Block& b, Offset o) { return text(b.getLong(o)); },
         {0xFF, 0xFF, 0xFF, 0xFE},
         "-2"},
        {"setULong(0x01020304)",
         [](Block& b, Offset o) { b.setULong(0x01020304, o); },
         [](const Block& b, Offset o) { return text(b.getULong(o)); },
         {1, 2, 3, 4},
         "16909060"},
        {"setLongLong(-0x0102030405060708)",
         [](Block& b, Offset o) { b.setLongLong(-0x0102030405060708, o); },
         [](const Block& b, Offset o) { return text(b.getLongLong(o)); },
         {0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9, 0xF8, 0xF8},
         "-72623859790382856"},
        {"setULongLong(2^64 - 2)",
         [](Block& b, Offset o) { b.setULongLong(~1ull, o); },
         [](const Block& b, Offset o) { return text(b.getULongLong(o)); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE},
         "18446744073709551614"},
    };
    // The 11-byte block filled with 0xAA shows that bytes outside the written range stay
    // untouched. Offsets run from 0 to 11 minus the width, so an 8-byte write is tried at offsets
    // 0 to 3, odd ones included.
    constexpr Offset length = 11;
    for (const auto& c : cases) {
        for (Offset offset = 0; offset + c.bytes.size() <= length; ++offset) {
            Bytes expected(length, 0xAA);
            std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + offset);
            aMemoryBlock block = blockOf(Bytes(length, 0xAA));
            c.set(block, offset);
            EXPECT_EQ(bytesOf(block), expected) << c.write << " at " << offset;
            // The read at the same offset must return the written value, so get and set agree on
            // byte order.
            EXPECT_EQ(c.get(block, offset), c.value) << c.write << " at " << offset;
        }
    }
}

TEST(aMemoryBlockLayout, SignedReadsExtendTheSignAndUnsignedReadsDoNot) {
    // ff holds FF FE and then FF bytes, so reads at offsets 0 and 1 see different pairs; FE FF at
    // offset 1 is 0xFEFF, which as a signed short is -257.
    const aMemoryBlock ff = blockOf({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    // Only the top bit is set, giving each width's most negative signed value and 2^(8n-1) when
    // read unsigned.
    const aMemoryBlock high = blockOf({0x80, 0, 0, 0, 0, 0, 0, 0});
    struct Case {
        const char* read;
        std::string value, expected;
    } cases[] = {
        {"getChar of FF", text(ff.getChar(0)), "-1"},
        {"getUChar of FF", text(ff.getUChar(0)), "255"},
        {"getShort of FF FE", text(ff.getShort(0)), "-2"},
        {"getUShort of FF FE", text(ff.getUShort(0)), "65534"},
        {"getShort of FE FF", text(ff.getShort(1)), "-257"},
        {"getLong of 80 00 00 00", text(high.getLong(0)), "-2147483648"},
        {"getULong of 80 00 00 00", text(high.getULong(0)), "2147483648"},
        {"getLongLong of 80 00..", text(high.getLongLong(0)), "-9223372036854775808"},
        {"getULongLong of 80 00..", text(high.getULongLong(0)), "9223372036854775808"},
    };
    // The values were read while the table was being built; the loop only compares the texts.
    for (const auto& c : cases) {
        EXPECT_EQ(c.value, c.expected) << c.read;
    }
}

// Writes of one width and reads of another over the same bytes, in one function
// the compiler sees whole: none may be moved past another.
TEST(aMemoryBlockLayout, OverlappingAccessesOfDifferentWidthsKeepTheirOrder) {
    // Twelve zeroed bytes. 0x0102030405060708 at offset 1 fills bytes 1 to 8; AA BB then covers
    // bytes 3 and 4, so bytes 2 to 5 read 02 AA BB 05.
    aMemoryBlock block(12);
    block.setULongLong(0x0102030405060708, 1);
    block.setUShort(0xAABB, 3);
    const auto afterShort = block.getULong(2);
    // CC DD EE FF fills bytes 6 to 9; then 99 at byte 4 makes bytes 4 and 5 read 99 05.
    block.setULong(0xCCDDEEFF, 6);
    block.setUChar(0x99, 4);
    const auto afterChar = block.getUShort(4);
    // The value -1 fills bytes 0 to 7 with FF, and the short 0 then clears bytes 7 and 8. Byte 9
    // keeps the FF written by setULong, and bytes 10 and 11 keep their initial zero.
    block.setLongLong(-1, 0);
    block.setShort(0, 7);

    EXPECT_EQ(afterShort, 0x02AABB05u);
    EXPECT_EQ(afterChar, 0x9905u);
    EXPECT_EQ(bytesOf(block), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0, 0}));
}

// Whole bytes.

TEST(aMemoryBlockBytes, SetAndGetMoveExactlyTheirRange) {
    aMemoryBlock block = blockOf({0, 1, 2, 3, 4, 5, 6, 7});
    // Copies three bytes into offsets 5 to 7, the last three of the block.
    block.set("xyz", 5, 3);
    EXPECT_EQ(bytesOf(block), (Bytes{0, 1, 2, 3, 4, 'x', 'y', 'z'}));

    // Returns a new array holding bytes 4 to 6, owned by the caller; changing it must not reach
    // the block.
    char* copy = block.get(4, 3);
    EXPECT_EQ(bytesAt(copy, 3), (Bytes{4, 'x', 'y'}));
    copy[0] = 'q';
    EXPECT_EQ(block.getUChar(4), 4) << "get handed out the block's own bytes";
    delete[] copy;

    // getValue exposes the block's own storage, so writing through it changes what the typed reads
    // see.
    block.getValue()[0] = 0x42;
    EXPECT_EQ(block.getUChar(0), 0x42);
}

// Handing the bytes out.

TEST(aMemoryBlockHandingOut, HandlesAndPointersHoldAnUnlockedCopy) {
    struct Case {
        const char* block;
        // Each case's block; the default and size-0 blocks must still produce a non-null handle
        // and pointer, each of size 0.
        aMemoryBlock made;
        Bytes bytes;
    } cases[] = {
        {"default", aMemoryBlock(), {}},
        {"size 0", aMemoryBlock(0ull), {}},
        {"five bytes", blockOf({1, 2, 3, 4, 5}), {1, 2, 3, 4, 5}},
    };
    for (auto& c : cases) {
        // The vector's size, converted once to the Memory Manager's Size type for the size checks.
        const auto size = static_cast<Size>(c.bytes.size());
        Handle handle = c.made.getAsHandle();
        Ptr pointer = c.made.getAsPointer();
        ASSERT_NE(handle, nullptr) << c.block;
        ASSERT_NE(pointer, nullptr) << c.block;
        EXPECT_EQ(GetHandleSize(handle), size) << c.block;
        EXPECT_EQ(HGetState(handle), 0) << c.block << ": handed out locked";
        EXPECT_EQ(GetPtrSize(pointer), size) << c.block;
        EXPECT_EQ(bytesAt(*handle, c.bytes.size()), c.bytes) << c.block;
        EXPECT_EQ(bytesAt(pointer, c.bytes.size()), c.bytes) << c.block;
        // Building a block from the handed-out handle must give the same bytes back.
        EXPECT_EQ(bytesOf(aMemoryBlock(handle)), c.bytes) << c.block << ": round trip";

        // After the block's first byte changes, the handle and pointer keep the old bytes, so they
        // are copies; the empty blocks have no byte to change.
        if (!c.bytes.empty()) {
            c.made.setUChar(0xEE, 0);
            EXPECT_EQ(bytesAt(*handle, c.bytes.size()), c.bytes) << c.block;
            EXPECT_EQ(bytesAt(pointer, c.bytes.size()), c.bytes) << c.block;
        }
        // The test owns both results and releases each with its matching Dispose call.
        DisposeHandle(handle);
        DisposePtr(pointer);
    }
}
