// The texts of the engine's error numbers, as the messages of the formula sheet show them.
#include "grid/formula/ErrorMessages.h"

#include <gtest/gtest.h>

namespace formula::test {
namespace {

TEST(ErrorMessageTexts, TheReferenceErrorsNameWhatWasIllegal) {
    const std::pair<int, const char*> cases[] = {
        {6, "illegal range specification"},
        {7, "illegal cell address specification"},
        {89, "illegal cell or range reference"},
        {112, "invalid range reference"},
    };
    for (const auto& [number, text] : cases) {
        EXPECT_STREQ(GXErrorMessage(number), text) << number;
    }
}

}  // namespace
}  // namespace formula::test
