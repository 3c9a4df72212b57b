// Version numbers as the floor compares them, and the need each family keeps.

#include "SystemFloor.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <compare>

namespace {

struct OrderCase {
    const char* one;
    const char* other;
    std::strong_ordering order;
};

// Parts are compared as numbers, not as text: 2.36 is above 2.4 because 36 > 4, though "2.4" sorts
// after "2.36" as text. 2.31 is below 2.31.1, the version that runs out of parts first being
// lower.
TEST(CompareVersions, ComparesEachPartAsANumber) {
    const OrderCase cases[] = {
        {"2.9", "2.28", std::strong_ordering::less},
        {"2.28", "2.31", std::strong_ordering::less},
        {"2.31", "2.31", std::strong_ordering::equal},
        {"2.36", "2.4", std::strong_ordering::greater},
        {"2.31", "2.31.1", std::strong_ordering::less},
        {"3", "2.99", std::strong_ordering::greater},
        {"3.4.30", "3.4.9", std::strong_ordering::greater},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(std::string(c.one) + " against " + c.other);
        EXPECT_EQ(CompareVersions(c.one, c.other), c.order);
        // Swapping the operands must give the reversed order: 0 <=> less is greater, and equal
        // stays equal.
        EXPECT_EQ(CompareVersions(c.other, c.one), 0 <=> c.order);
    }
}

TEST(IsVersionNumber, TakesDigitsBetweenDots) {
    for (const char* version : {"2", "2.31", "2.31.1", "10.0"}) {
        EXPECT_TRUE(IsVersionNumber(version)) << version;
    }
    // Empty parts, letters, a prefix, a trailing space and a sign are all refused, so only digits
    // split by single dots pass.
    for (const char* other : {"", ".", "2.", ".31", "2..31", "2.x", "v2.31", "2.31 ", "-2.31"}) {
        EXPECT_FALSE(IsVersionNumber(other)) << other;
    }
}

// Builds a 64-bit x86-64 file that needs every key of symbols as a version from libc.so.6, with
// the listed names as the symbols needing it; an empty list means a version needed by no symbol.
ElfFile needing(std::map<std::string, std::vector<std::string>> symbols) {
    ElfFile elf;
    elf.elfClass = ELFCLASS64;
    elf.machine = EM_X86_64;
    for (const auto& [version, names] : symbols) {
        elf.versionsNeeded["libc.so.6"].push_back(version);
    }
    elf.symbolsNeedingVersion = std::move(symbols);
    return elf;
}

// Each family keeps its highest version, named by the first file that needs
// it; versions of no number and other families do not count.
TEST(SystemFloor, KeepsTheHighestNeedOfEachFamily) {
    SystemFloor floor;
    floor.add("first", needing({{"GLIBC_2.9", {"old"}},
                                {"GLIBC_2.28", {"middle", "other"}},
                                {"GLIBC_PRIVATE", {"hidden"}},
                                {"GLIBCXX_3.4.9", {"cxxOld"}}}));
    // The second file's GLIBC_2.28 only ties the kept need, so 'first' stays named. Its
    // GLIBCXX_3.4.30 is above 3.4.9 and takes over.
    floor.add("second", needing({{"GLIBC_2.28", {"tie"}}, {"GLIBCXX_3.4.30", {"cxxNew"}}}));
    ASSERT_TRUE(floor.glibc().has_value());
    EXPECT_EQ(floor.glibc()->version, "2.28");
    EXPECT_EQ(floor.glibc()->describe(), "'first' needs middle@GLIBC_2.28");
    ASSERT_TRUE(floor.cxxRuntime().has_value());
    EXPECT_EQ(floor.cxxRuntime()->describe(), "'second' needs cxxNew@GLIBCXX_3.4.30");
    EXPECT_FALSE(floor.cxxAbi().has_value());

    // Packed relocations need 2.36, though no symbol and no number says so.
    floor.add("third", needing({{"GLIBC_ABI_DT_RELR", {}}}));
    // GLIBC_ABI_DT_RELR counts as 2.36, above the 2.28 held, so the third file takes over; with no
    // symbol, the description has no @ part.
    EXPECT_EQ(floor.glibc()->version, "2.36");
    EXPECT_EQ(floor.glibc()->describe(), "'third' needs GLIBC_ABI_DT_RELR");
}

TEST(SystemFloor, KeepsTheFirstFileOfEachMachine) {
    SystemFloor floor;
    ElfFile arm = needing({});
    arm.machine = EM_AARCH64;
    floor.add("a", needing({}));
    floor.add("b", arm);
    floor.add("c", needing({}));
    // Three files but two machines: c repeats x86_64 and adds nothing, and entries keep the order
    // in which their machines first appear.
    ASSERT_EQ(floor.architectures().size(), 2u);
    EXPECT_EQ(floor.architectures()[0].architecture, "x86_64");
    EXPECT_EQ(floor.architectures()[0].file, "a");
    EXPECT_EQ(floor.architectures()[1].architecture, "aarch64");
    EXPECT_EQ(floor.architectures()[1].file, "b");
}

} // namespace
