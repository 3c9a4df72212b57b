// The two exports as a host reaches them, the built bundle opened and its
// functions found through the platform's bundle services; and each of the
// module's summing paths, called directly, held to the same cases.
#include "PlugInBundle.h"
#include "SumPaths.h"
#include "mathplugin.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class MathPluginExports : public ::testing::Test {
protected:
    void SetUp() override {
        onePlus = plugIn.lookUp<decltype(OnePlus)>("OnePlus");
        ASSERT_NE(onePlus, nullptr);
    }

    PlugInBundle plugIn{MATHPLUGIN_BUNDLE};
    decltype(OnePlus)* onePlus = nullptr;
};

double PlainSum(const int16_t* values, int32_t count) {
    return static_cast<double>(std::accumulate(values, values + count, int64_t{0}));
}

// The export, and every path it may resolve to, each where this processor runs
// it (the export goes to the widest of them).
struct SumPathCase {
    const char* name;
    SumPath* path; // null: the export, looked up in the loaded bundle
    unsigned needs;
};

const SumPathCase sumPathCases[] = {
    {"Exported", nullptr, 0},
    {"SSE2", SumShortArraySSE2, 0},
    {"AVX2", SumShortArrayAVX2, SumFeatureAVX2},
    {"AVX512BW", SumShortArrayAVX512BW, SumFeatureAVX512BW},
};

void PrintTo(const SumPathCase& c, std::ostream* out) { *out << c.name; }

std::string NameOf(const ::testing::TestParamInfo<SumPathCase>& info) { return info.param.name; }

bool Runs(const SumPathCase& c) { return (SumFeaturesOfThisProcessor() & c.needs) == c.needs; }

/// The case's function; the export is looked up in plugIn, loaded here.
SumPath* FunctionOf(const SumPathCase& c, std::optional<PlugInBundle>& plugIn) {
    if (c.path != nullptr) {
        return c.path;
    }
    plugIn.emplace(MATHPLUGIN_BUNDLE);
    return plugIn->lookUp<decltype(SumShortArray)>("SumShortArray");
}

class EverySumPath : public ::testing::TestWithParam<SumPathCase> {
protected:
    void SetUp() override {
        if (!Runs(GetParam())) {
            GTEST_SKIP() << "this processor lacks the " << GetParam().name
                         << " path's instructions";
        }
        sumShortArray = FunctionOf(GetParam(), plugIn);
        ASSERT_NE(sumShortArray, nullptr);
    }

    std::optional<PlugInBundle> plugIn;
    SumPath* sumShortArray = nullptr;
};

INSTANTIATE_TEST_SUITE_P(, EverySumPath, ::testing::ValuesIn(sumPathCases), NameOf);

// A page of values between two pages that fault when touched, so that reading
// one value before the first or after the last ends the test with a crash.
class GuardedPage {
public:
    GuardedPage() : pageSize(static_cast<size_t>(sysconf(_SC_PAGESIZE))) {
        void* mapping =
            mmap(nullptr, 3 * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED) {
            throw std::runtime_error("mmap failed");
        }
        pages = static_cast<char*>(mapping);
        if (mprotect(pages, pageSize, PROT_NONE) != 0 ||
            mprotect(pages + 2 * pageSize, pageSize, PROT_NONE) != 0) {
            munmap(pages, 3 * pageSize);
            throw std::runtime_error("mprotect failed");
        }
    }
    ~GuardedPage() { munmap(pages, 3 * pageSize); }
    GuardedPage(const GuardedPage&) = delete;
    GuardedPage& operator=(const GuardedPage&) = delete;

    int32_t capacity() const { return static_cast<int32_t>(pageSize / sizeof(int16_t)); }
    int16_t* first() const { return reinterpret_cast<int16_t*>(pages + pageSize); }
    /// Where count values start so that the last one ends the page.
    int16_t* endingAtGuard(int32_t count) const { return first() + capacity() - count; }
    const int16_t* insideGuard() const { return reinterpret_cast<const int16_t*>(pages); }

private:
    size_t pageSize;
    char* pages;
};

// count copies of one value, cheaply: one chunk of memory mapped over and over,
// so that the longest array (4 GiB) costs 16 MiB and its page tables.
class RepeatedValues {
public:
    explicit RepeatedValues(int32_t count)
        : chunk(std::min<size_t>(ChunkBytes, sizeof(int16_t) * static_cast<size_t>(count))) {
        const size_t bytes = sizeof(int16_t) * static_cast<size_t>(count);
        length = (bytes + chunk - 1) / chunk * chunk;
        file = memfd_create("RepeatedValues", 0);
        if (file < 0 || ftruncate(file, static_cast<off_t>(chunk)) != 0) {
            throw std::runtime_error("memfd failed");
        }
        void* region =
            mmap(nullptr, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (region == MAP_FAILED) {
            close(file);
            throw std::runtime_error("mmap failed");
        }
        first = static_cast<int16_t*>(region);
        for (size_t offset = 0; offset < length; offset += chunk) {
            // Populated now: faulting the pages in one by one while summing
            // takes several times as long.
            if (mmap(static_cast<char*>(region) + offset, chunk, PROT_READ | PROT_WRITE,
                     MAP_SHARED | MAP_FIXED | MAP_POPULATE, file, 0) == MAP_FAILED) {
                munmap(region, length);
                close(file);
                throw std::runtime_error("mmap of the chunk failed");
            }
        }
    }
    ~RepeatedValues() {
        munmap(first, length);
        close(file);
    }
    RepeatedValues(const RepeatedValues&) = delete;
    RepeatedValues& operator=(const RepeatedValues&) = delete;

    /// Every value becomes value: every mapping of the chunk shows the write.
    void fill(int16_t value) { std::fill_n(first, chunk / sizeof(int16_t), value); }
    const int16_t* values() const { return first; }

private:
    static constexpr size_t ChunkBytes = size_t{16} << 20;
    size_t chunk;
    size_t length = 0;
    int file = -1;
    int16_t* first = nullptr;
};

TEST_F(MathPluginExports, OnePlusWrapsAtTheLargestValue) {
    const struct {
        int32_t value, expected;
    } cases[] = {
        {0, 1}, {-1, 0}, {41, 42}, {INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MIN + 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(onePlus(c.value), c.expected) << c.value;
    }
}

TEST_P(EverySumPath, SumOfNoValuesIsZeroAndNeverTouchesThePointer) {
    GuardedPage page;
    for (const int32_t count : {0, -1, -5, INT32_MIN}) {
        EXPECT_EQ(sumShortArray(nullptr, count), 0.0) << count;
        EXPECT_EQ(sumShortArray(page.insideGuard(), count), 0.0) << count;
    }
}

TEST_P(EverySumPath, SumsOnlyTheFirstCountValues) {
    const struct {
        std::vector<int16_t> values;
        int32_t count;
        double expected;
    } cases[] = {
        {{1, 2, 3}, 3, 6.0},
        {{1, 2, 3}, 2, 3.0},
        {{1, 2, 3}, 1, 1.0},
        {{-32768, 32767}, 2, -1.0},
        {{-32768, 32767}, 1, -32768.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sumShortArray(c.values.data(), c.count), c.expected) << c.count;
    }
}

// Far past what 32-bit sums hold, and across every block and lane boundary of
// every path: a block is 8192 steps of four vectors, 2^18 values at 16 bytes a
// vector, 2^19 at 32, 2^20 at 64.
TEST_P(EverySumPath, SumOfExtremeValuesIsExact) {
    const int32_t counts[] = {1,      2,      31,     32,      33,      1000,    32767,
                              32768,  32769,  65536,  100001,  262143,  262144,  262145,
                              524287, 524288, 524289, 1048575, 1048576, 1048577, 2097152 + 129};
    for (const int16_t value : {int16_t{-32768}, int16_t{32767}}) {
        const std::vector<int16_t> values(2097152 + 129, value);
        for (const int32_t count : counts) {
            EXPECT_EQ(sumShortArray(values.data(), count), double(value) * count)
                << count << " copies of " << value;
        }
    }
}

// Every length up to a few steps of the widest path (four 64-byte vectors), at
// every 16-bit alignment of the start within a 64-byte vector.
TEST_P(EverySumPath, SumMatchesAPlainSumForEveryShortLengthAndStart) {
    std::vector<int16_t> values(700);
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<int16_t>((i * 7919) % 65536 - 32768);
    }
    for (int32_t start = 0; start < 32; ++start) {
        for (int32_t count = 1; count <= 600; ++count) {
            const int16_t* first = values.data() + start;
            ASSERT_EQ(sumShortArray(first, count), PlainSum(first, count))
                << count << " values from " << start;
        }
    }
}

TEST_P(EverySumPath, SumReadsNothingOutsideTheValues) {
    GuardedPage page;
    for (int32_t i = 0; i < page.capacity(); ++i) {
        page.first()[i] = static_cast<int16_t>(i % 2 == 0 ? -32768 + i : 32767 - i);
    }
    for (int32_t count = 1; count <= page.capacity(); ++count) {
        const int16_t* last = page.endingAtGuard(count);
        ASSERT_EQ(sumShortArray(last, count), PlainSum(last, count)) << count;
        ASSERT_EQ(sumShortArray(page.first(), count), PlainSum(page.first(), count)) << count;
    }
}

// The longest array a caller can pass, 4 GiB of the extreme values, through
// every path at once: mapping it is the slow part. Too slow under valgrind,
// which leaves this suite out.
TEST(EverySumPathAtFullLength, SumOfTheLongestArrayOfExtremeValuesIsExact) {
    RepeatedValues repeated(INT32_MAX);
    for (const int16_t value : {int16_t{-32768}, int16_t{32767}}) {
        repeated.fill(value);
        for (const SumPathCase& c : sumPathCases) {
            if (Runs(c)) {
                std::optional<PlugInBundle> plugIn;
                SumPath* const sum = FunctionOf(c, plugIn);
                ASSERT_NE(sum, nullptr) << c.name;
                EXPECT_EQ(sum(repeated.values(), INT32_MAX), double(value) * INT32_MAX)
                    << c.name << ", " << value;
            }
        }
    }
}

} // namespace
