// An aString's bytes as a std::string, so that tests compare and print them.
#pragma once

#include "aString.h"

#include <string>

inline std::string BytesOf(const aString& text) { return {text.getValue(), text.getLength()}; }
