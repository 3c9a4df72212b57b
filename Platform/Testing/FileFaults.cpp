/*
 * Keeps the state behind the File Manager's fault hooks in one static Switch: a count of calls per
 * kind, pending faults and batch shapes keyed by the count at which they strike, and a
 * whole-second flag. The setters turn "n calls from now" into an absolute count; the hooks compare
 * each new count against it and erase an entry once it strikes, so each strikes only once. Any
 * first use of the switch installs the hooks.
 */
#include "Testing/FileFaults.h"

#include "Files/ItemIdentity.h"

#include <algorithm>
#include <array>
#include <vector>

namespace platform {

namespace FileFaults {

namespace {

// FSGetCatalogInfoBulk is FileCall's last enumerator, so this is the number of kinds, and each
// kind's value indexes `calls`.
constexpr std::size_t callKinds = static_cast<std::size_t>(Call::FSGetCatalogInfoBulk) + 1;

struct Fault {
    Call call;
    unsigned long at; // the call's count when it strikes
    OSErr error;
};

struct Shape {
    unsigned long at;
    BatchShape shape;
};

struct Switch {
    std::array<unsigned long, callKinds> calls{};
    std::vector<Fault> faults;
    std::vector<Shape> shapes;
    bool wholeSeconds = false;
};

OSErr countCall(Call call);
BatchShape shapeOfLastBatch();
void grainStamp(ItemStamp& stamp);

// The File Manager consults the switch from the first time a test touches it;
// the calls before are not counted, which no fault set "from now" can tell.
Switch& theSwitch() {
    static constexpr FileFaultHooks hooks{countCall, shapeOfLastBatch, grainStamp};
    // The static initializer runs once and installs the hooks before the switch is first used; the
    // hook table is static too, so the pointer stays valid.
    static Switch s = [] {
        fileFaultHooks = &hooks;
        return Switch{};
    }();
    return s;
}

unsigned long& callsOf(Call call) { return theSwitch().calls[static_cast<std::size_t>(call)]; }

OSErr countCall(Call call) {
    Switch& s = theSwitch();
    // The count goes up before matching: after three calls, a fault stored at 4 strikes on the
    // next call.
    const unsigned long count = ++callsOf(call);
    const auto hit = std::find_if(s.faults.begin(), s.faults.end(),
                                  [&](const Fault& f) { return f.call == call && f.at == count; });
    if (hit == s.faults.end()) {
        return noErr;
    }
    const OSErr error = hit->error;
    s.faults.erase(hit);
    return error;
}

BatchShape shapeOfLastBatch() {
    Switch& s = theSwitch();
    // Reads without counting, matching the bulk call that was counted last.
    const unsigned long count = callsOf(Call::FSGetCatalogInfoBulk);
    const auto hit = std::find_if(s.shapes.begin(), s.shapes.end(),
                                  [&](const Shape& shape) { return shape.at == count; });
    if (hit == s.shapes.end()) {
        return wholeBatch;
    }
    const BatchShape shape = hit->shape;
    s.shapes.erase(hit);
    return shape;
}

void grainStamp(ItemStamp& stamp) {
    if (theSwitch().wholeSeconds) {
        // Only the nanoseconds are cleared; the seconds stay as they were.
        stamp.changedNanoseconds = 0;
        stamp.modifiedNanoseconds = 0;
    }
}

} // namespace

void FailCall(Call call, unsigned long n, OSErr error) {
    // After five calls, n = 2 stores 7: the sixth call passes and the seventh fails.
    theSwitch().faults.push_back({call, callsOf(call) + n, error});
}

void ShapeBatch(unsigned long n, ItemCount limit, OSErr error) {
    theSwitch().shapes.push_back({callsOf(Call::FSGetCatalogInfoBulk) + n, {limit, error}});
}

void SeeWholeSecondStamps(bool coarse) { theSwitch().wholeSeconds = coarse; }

void Clear() {
    theSwitch().faults.clear();
    theSwitch().shapes.clear();
    // Counts are kept, which does no harm: setters measure from the current count.
    theSwitch().wholeSeconds = false;
}

bool Pending() { return !theSwitch().faults.empty() || !theSwitch().shapes.empty(); }

} // namespace FileFaults

} // namespace platform
