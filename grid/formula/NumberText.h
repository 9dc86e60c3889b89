// Numbers to and from text the same way whatever the process locale says.
#pragma once

#include <string>
#include <string_view>

namespace formula {

// printf's "%.14g" in the C locale, zero written "0" whatever its sign.
std::string GXFormatNumber(double value);
// A number of a formula's text: as GXFormatNumber writes it when that reads back as the same
// number, else with the fewest further digits (up to 17) that do, so that a formula given back
// for editing or saving keeps every number it was typed with.
std::string GXFormatNumberKept(double value);
// The C decimal conversion in the C locale: leading white space, an optional sign and the
// longest decimal number that follows; 0 when none. `used` receives the characters consumed.
double GXStrToD(std::string_view text, size_t* used = nullptr);

}  // namespace formula
