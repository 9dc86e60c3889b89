// The Tessaly sessions' reading of an address, against the address texts the editor's own
// parse is specified with: a wrong reading would pass a stored address the editor refuses, or
// report a store the editor is right to make.
#include "sessions/tests/ConfigRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(ConfigRules, AnAddressIsFourNumbersUpTo255WithNoWordAfterThem) {
    const struct {
        const char* text;
        std::optional<std::string> read;
    } cases[] = {
        {"10.1.2.3", "10.1.2.3"},     {"010.000.000.007", "10.0.0.7"},
        {"010.0.0.7 ", "10.0.0.7"},  // blanks after the fourth number are no word
        {"10.1.2.3x", std::nullopt},  {"10.1.2.3 x", std::nullopt},
        {"10.1.2.256", std::nullopt}, {"10.1.2", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(sessions::CanonicalIPv4(c.text), c.read) << c.text;
}

}  // namespace
