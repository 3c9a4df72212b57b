// plugin-host <bundle> <function> <values...>: loads a plug-in bundle through
// the platform's bundle services, as a Mac host does, calls one of the two
// mathplugin functions with the values and prints the result.
#include "PlugInBundle.h"
#include "PluginHostDeclaration.h"
#include "mathplugin.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int usageStatus = 2;

// The whole of text as a T: no sign other than '-', no spaces, nothing after.
template <typename T>
T ParseInteger(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        throw std::runtime_error("\"" + text + "\" is not a " +
                                 std::to_string(std::numeric_limits<T>::digits + 1) +
                                 "-bit integer");
    }
    return value;
}

template <typename Function>
Function* LookUp(const PlugInBundle& plugIn, const char* name) {
    Function* function = plugIn.lookUp<Function>(name);
    if (function == nullptr) {
        throw std::runtime_error(std::string("the plug-in does not export ") + name);
    }
    return function;
}

void CallOnePlus(const PlugInBundle& plugIn, const std::vector<std::string>& values) {
    if (values.size() != 1) {
        throw std::runtime_error("OnePlus takes exactly one value");
    }
    const int32_t value = ParseInteger<int32_t>(values[0]);
    std::printf("%d\n", static_cast<int>(LookUp<decltype(OnePlus)>(plugIn, "OnePlus")(value)));
}

void CallSumShortArray(const PlugInBundle& plugIn, const std::vector<std::string>& texts) {
    std::vector<int16_t> values;
    for (const std::string& text : texts) {
        values.push_back(ParseInteger<int16_t>(text));
    }
    const double sum = LookUp<decltype(SumShortArray)>(plugIn, "SumShortArray")(
        values.data(), static_cast<int32_t>(values.size()));
    // %.17g prints a whole number without a fraction and, below 2^53, digit
    // for digit; every sum of 16-bit values is such a number.
    std::printf("%.17g\n", sum);
}

using Call = void (*)(const PlugInBundle&, const std::vector<std::string>&);

struct Command {
    std::string_view name;
    Call call;
};

constexpr Command commands[] = {
    {"OnePlus", CallOnePlus},
    {"SumShortArray", CallSumShortArray},
};

Call FindCommand(std::string_view name) {
    for (const Command& command : commands) {
        if (command.name == name) {
            return command.call;
        }
    }
    throw std::runtime_error("unknown function " + std::string(name));
}

} // namespace

int main(int argc, char** argv) {
    ParsedCommandLine parsed;
    try {
        parsed = ParseCommandLine(pluginHostDeclaration,
                                  std::vector<std::string>(argv + 1, argv + argc));
        if (!parsed.help && parsed.operands.size() < 2) {
            throw UsageError{parsed.operands.empty() ? "no bundle" : "no function to call"};
        }
    } catch (const UsageError& error) {
        std::fprintf(stderr, "plugin-host: %s\n",
                     UsageErrorLine(pluginHostDeclaration, error).c_str());
        return usageStatus;
    }
    if (parsed.help) {
        std::fputs(UsageText(pluginHostDeclaration).c_str(), stdout);
        return 0;
    }
    try {
        const Call call = FindCommand(parsed.operands[1]);
        const PlugInBundle plugIn(parsed.operands[0]);
        call(plugIn, std::vector<std::string>(parsed.operands.begin() + 2, parsed.operands.end()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "plugin-host: %s\n", error.what());
        return 1;
    }
    return 0;
}
