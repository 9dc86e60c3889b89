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
    char* end = nullptr;
    double value = strtod_l(copy.c_str(), &end, cLocale);
    if (used) {
        *used = static_cast<size_t>(end - copy.c_str());
    }
    return value;
}

}  // namespace formula
