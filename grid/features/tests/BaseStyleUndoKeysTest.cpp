// A change of the row headers' base style that adds what it did not hold (a value), taken back
// with Ctrl+Z: the style is again what it was, without that value; Ctrl+R gives it back.
#include "grid/features/tests/KeyedGridFixture.h"

namespace {

using BaseStyleUndoKeysTest = KeyedGridFixture;

TEST_F(BaseStyleUndoKeysTest, UndoGivesTheStandardStyleBackWithoutWhatTheChangeAdded) {
    const std::uint16_t id = Param().GetStylesMap()->m_wStyleRowHeader;
    const auto shown = [&] {
        const CGXStyle* base = nullptr;
        if (!Param().GetStylesMap()->LookupStyle(id, base) || !base)
            return std::string("none");
        return std::to_string(base->GetIncludeValue()) + " " +
               (base->GetIncludeValue() ? base->GetValue() : std::string());
    };
    ASSERT_EQ(shown(), "0 ");
    CGXStyle all;
    all.SetValue("all");
    ASSERT_TRUE(Grid().ChangeBaseStyle(id, all));
    ASSERT_EQ(shown(), "1 all");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(shown(), "0 ");
        Key(Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(shown(), "1 all");
    }
}

}  // namespace
