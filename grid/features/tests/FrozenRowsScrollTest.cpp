// Frozen rows stay where they are while the user scrolls a long grid back up: the rows that
// scroll start right below them and never reach into them, so no row shows twice.
#include "grid/features/tests/KeyedGridFixture.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <functional>

namespace {

class FrozenRowsScroll : public KeyedGridFixture {
protected:
    void SetUp() override {
        KeyedGridFixture::SetUp();
        Param().EnableUndo(false);
        Grid().SetRowCount(60, 0);
        Grid().SetFrozenRows(2, 0);
        Param().EnableUndo(true);
        Grid().EnableIntelliMouse();  // the wheel, as the editor's grids have it
        Grid().SetCurrentCell(3, 1);
        Paint();
    }
    fw::DWORD WindowStyle() const override {
        return fw::WS_VISIBLE | fw::WS_VSCROLL | fw::WS_HSCROLL;
    }
    QScrollBar* VerticalBar() {
        for (QScrollBar* bar : wnd_->findChildren<QScrollBar*>())
            if (bar->orientation() == Qt::Vertical && bar->isVisible())
                return bar;
        return nullptr;
    }
    void Wheel(int notches) {
        const QPoint at = At(8, 2);
        QWheelEvent e(QPointF(at), QPointF(wnd_->mapToGlobal(at)), QPoint(),
                      QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
        QCoreApplication::sendEvent(wnd_.get(), &e);
        Paint();
    }
};

TEST_F(FrozenRowsScroll, ScrollingBackUpStopsRightBelowTheFrozenRows) {
    QScrollBar* bar = VerticalBar();
    ASSERT_NE(bar, nullptr);
    const struct {
        const char* name;
        std::function<void()> up;
    } ways[] = {
        {"the scroll bar's up arrow",
         [&] {
             bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
             Paint();
         }},
        {"the mouse wheel", [&] { Wheel(1); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        for (int i = 0; i < 3; ++i) {
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            Paint();
        }
        ASSERT_GT(Grid().GetTopRow(), 10u);
        for (int i = 0; i < 60; ++i) way.up();
        EXPECT_EQ(Grid().GetTopRow(), 3u);
        // Row 3 is drawn right below row 2, the last frozen row.
        EXPECT_EQ(Grid().CalcRectFromRowCol(3, 1).top, Grid().CalcRectFromRowCol(2, 1).bottom);
        EXPECT_EQ(Grid().GetFrozenRows(), 2u);
    }
}

}  // namespace
