// The bundles that changed lately, each until it has been still for a while:
// a bundle being copied in is taken only once the copy has ended.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <vector>

class QuietPeriod {
public:
    using Clock = std::chrono::steady_clock;

    explicit QuietPeriod(std::chrono::milliseconds period) : period(period) {}

    /// Something in `bundle` changed now: its quiet period starts again.
    void changed(const std::filesystem::path& bundle);
    /// The bundle is gone: nothing is waited for.
    void forget(const std::filesystem::path& bundle);
    void clear() { lastChanges.clear(); }

    /// The bundles still since a whole period, taken out of those waited for.
    std::vector<std::filesystem::path> takeQuiet();
    /// Milliseconds until the next bundle's period ends, for poll(); -1 (wait
    /// for ever) when none is waited for.
    int millisecondsToNext() const;

private:
    std::chrono::milliseconds period;
    std::map<std::filesystem::path, Clock::time_point> lastChanges;
};
