// The main dialog's column widths when it is closed while minimized: what the user set
// in the normal window is what the next run shows.
#include <QHeaderView>
#include <QMouseEvent>

#include "versiontool/tests/DialogFixture.h"

namespace quillon::test {
namespace {

class VersionToolDlgMinimizedTest : public DialogFixture {
protected:
    // Drags the right edge of a column's header `by` pixels, as the user widens it.
    void DragColumnEdge(int column, int by) {
        QHeaderView* header = Tree()->header();
        QWidget* at = header->viewport();
        const int edge = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
        const int y = header->height() / 2;
        auto send = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
            const QPoint p(x, y);
            QMouseEvent e(type, p, at->mapToGlobal(p), Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(at, &e);
        };
        send(QEvent::MouseButtonPress, edge, Qt::LeftButton);
        send(QEvent::MouseMove, edge + by / 2, Qt::LeftButton);
        send(QEvent::MouseMove, edge + by, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, edge + by, Qt::NoButton);
        QCoreApplication::processEvents();
    }
};

TEST_F(VersionToolDlgMinimizedTest, ClosingMinimizedKeepsTheWidthsTheUserSet) {
    Open();
    const int nameBefore = List().GetColumnWidth(0);
    const int typeBefore = List().GetColumnWidth(4);
    DragColumnEdge(0, 40);
    DragColumnEdge(4, 25);
    ASSERT_EQ(List().GetColumnWidth(0), nameBefore + 40) << "the drag widened the names";
    ASSERT_EQ(List().GetColumnWidth(4), typeBefore + 25);
    std::array<int, 6> set{};
    for (int i = 0; i < 6; ++i) set[i] = List().GetColumnWidth(i);

    dialog->ShowWindow(fw::SW_SHOWMINIMIZED);
    QCoreApplication::processEvents();
    if (!dialog->IsIconic())
        GTEST_SKIP() << "this platform does not minimize windows";
    dialog->SendMessage(fw::WM_CLOSE);
    EXPECT_FALSE(dialog->isVisible());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(fw::AppProfile().GetProfileInt(kSettings, kColumnKeys[i], -1), set[i]) << i;

    // The next run shows them.
    Open();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(List().GetColumnWidth(i), set[i]) << i;
}

}  // namespace
}  // namespace quillon::test
