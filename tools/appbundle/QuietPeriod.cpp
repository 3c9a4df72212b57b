/*
 * Keeps, for each bundle path, the time of its latest change on the steady clock. takeQuiet hands
 * out and drops the bundles whose period has passed, and millisecondsToNext tells how long until
 * the oldest one's period ends.
 */
#include "QuietPeriod.h"

#include <algorithm>

namespace fs = std::filesystem;

void QuietPeriod::changed(const fs::path& bundle) { lastChanges[bundle] = Clock::now(); }

void QuietPeriod::forget(const fs::path& bundle) { lastChanges.erase(bundle); }

std::vector<fs::path> QuietPeriod::takeQuiet() {
    const Clock::time_point now = Clock::now();
    std::vector<fs::path> quiet;
    for (auto change = lastChanges.begin(); change != lastChanges.end();) {
        // A bundle exactly one period old counts as quiet, which matches the rounded-up wait
        // below.
        if (now - change->second >= period) {
            quiet.push_back(change->first);
            change = lastChanges.erase(change);
        } else {
            ++change;
        }
    }
    return quiet;
}

int QuietPeriod::millisecondsToNext() const {
    if (lastChanges.empty()) {
        return -1;
    }
    // Every bundle has the same period, so the oldest change is the one whose period ends first.
    const auto oldest =
        std::min_element(lastChanges.begin(), lastChanges.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    const auto left = oldest->second + period - Clock::now();
    // Rounded up, so that the wake-up never comes before the period ends.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    // A period that has already passed gives 0, so poll returns at once instead of waiting for
    // ever on a negative value.
    return static_cast<int>(std::max<decltype(milliseconds)>(milliseconds, 0));
}
