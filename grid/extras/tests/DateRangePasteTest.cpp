// A date-time cell with a range of allowed dates: a date pasted into it, while it is edited or
// not, is taken only inside that range, as a typed or spun date is.
#define GRID_SOURCE_DIR ""
#define GRID_BUILD_DIR EXTRAS_BUILD_DIR
#include "framework/persist/Clipboard.h"
#include "grid/controls/tests/ControlFixture.h"
#include "grid/extras/CGXDateTimeCtrl.h"
#include "grid/extras/GXExtrasCellControls.h"
#include "grid/extras/tests/ExtrasTestSupport.h"
#include "grid/features/GXFeatureInstall.h"

#include <QTest>

namespace {

class DateRangePaste : public gxtest::ControlFixture {
protected:
    void InitLibrary() override { GXInitWithFeatures(); }
    void SetUp() override {
        GXRegisterExtrasCellControls();
        gxtest::ControlFixture::SetUp();
        Core().SetRowCount(3);
        Core().SetColCount(1);
        Core().SetColWidth(1, 1, 120);
        // 15 January 2024, allowed from 10 to 31 January 2024 (dates only).
        CGXStyle s;
        s.SetControl(GX_IDS_CTRL_DATETIMENOCAL)
            .SetValue(std::string("45306"))
            .SetUserAttribute(GX_IDS_UA_DATEFORMATTYPE, "3")
            .SetUserAttribute(GX_IDS_UA_CUSTOMFORMAT, "dd.MM.yyyy")
            .SetUserAttribute(GX_IDS_UA_DATEMIN, "45301")
            .SetUserAttribute(GX_IDS_UA_DATEMAX, "45322")
            .SetUserAttribute(GX_IDS_UA_DATEVALIDMODE, "2");
        Core().SetStyleRange(CGXRange(1, 1, 2, 1), &s);
        Paint();
    }
    void Copy(const char* text) {
        fw::Clipboard clip;
        ASSERT_TRUE(clip.IsOpen() && clip.Empty() && clip.SetText(text));
    }
    extras_test::LocaleScope c_{QLocale::c()};
};

TEST_F(DateRangePaste, ADateOutsideTheRangeIsNotTaken) {
    const struct {
        const char* pasted;
        bool editing;        // pasted into the open edit, else into the cell
        const char* stored;  // the OLE date stored
    } cases[] = {
        {"20.01.2024", true, "45311"},   // inside: taken
        {"20.02.2024", true, "45306"},   // after the maximum
        {"09.01.2024", true, "45306"},   // before the minimum
        {"20.01.2024", false, "45311"},  // inside: taken
        {"20.02.2024", false, "45306"}, {"31.12.2023", false, "45306"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pasted) + (c.editing ? " editing" : ""));
        CGXStyle start;
        start.SetValue(std::string("45306"));
        Core().SetStyleRange(CGXRange(1, 1), &start);
        Core().SetCurrentCell(1, 1);
        Paint();
        if (c.editing)
            Key(Qt::Key_Home);
        Copy(c.pasted);
        Key(Qt::Key_V, Qt::ControlModifier);
        Key(Qt::Key_Return);
        Core().SetCurrentCell(2, 1);
        EXPECT_EQ(Value(1, 1), c.stored);
    }
}

}  // namespace
