#include "grid/formula/NumberText.h"

#include <locale.h>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>

namespace formula {

namespace {

// printf's "%.<digits>g" in the C locale, zero written "0" whatever its sign.
std::string Formatted(double value, int digits) {
    // Zero is written "0" whatever its sign: a product with a negative factor is -0, and a
    // sheet showed "-0" or "0" for one formula by the order its inputs came in.
    if (value == 0)
        value = 0;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    return std::string(buf, res.ptr);
}

}  // namespace

std::string GXFormatNumber(double value) {
    return Formatted(value, 14);
}

std::string GXFormatNumberKept(double value) {
    std::string text = Formatted(value, 14);
    for (int digits = 15; digits <= 17 && std::isfinite(value); ++digits) {
        double back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        if (back == value)
            break;
        text = Formatted(value, digits);
    }
    return text;
}

double GXStrToD(std::string_view text, size_t* used) {
    // The process may run under a locale with a decimal comma; formulas never do.
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    std::string copy(text);
    // A decimal literal only: the C library would also read a hexadecimal number ("0x1.8"),
    // "inf" and "nan", which a sheet's text never means. The number ends where a decimal one
    // would ("0x1.8" reads as 0).
    size_t at = copy.find_first_not_of(" \t\n\v\f\r");
    if (at != std::string::npos && (copy[at] == '+' || copy[at] == '-'))
        ++at;
    if (at != std::string::npos && at < copy.size()) {
        if (copy[at] == '0' && at + 1 < copy.size() && (copy[at + 1] == 'x' || copy[at + 1] == 'X'))
            copy.resize(at + 1);
        else if (!(copy[at] >= '0' && copy[at] <= '9') && copy[at] != '.')
            copy.resize(at);
    }
    char* end = nullptr;
    double value = strtod_l(copy.c_str(), &end, cLocale);
    if (used) {
        *used = static_cast<size_t>(end - copy.c_str());
    }
    return value;
}

}  // namespace formula
