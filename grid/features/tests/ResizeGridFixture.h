// A grid window of 20 rows and 8 columns, every feature installed, undo on and empty, with the
// mouse on its headers: the fixture of the resizing and hiding tests.
#pragma once

#include "grid/core/CGXGridParam.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/GXLibraryState.h"
#include "grid/core/tests/GridFixture.h"
#include "grid/features/GXFeatureInstall.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QTest>

#include <memory>

class ResizeGridFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GXTerminateLibrary();
        GXInitWithFeatures();
        wnd_ = std::make_unique<CGXGridWnd>();
        wnd_->Create(nullptr, {0, 0, 600, 300}, 0, fw::WS_VISIBLE);
        wnd_->Initialize();
        SetTestStandardFont(Core());
        Param().EnableUndo(false);  // setting the size up is no step to undo
        Core().SetRowCount(20, 0);
        Core().SetColCount(8, 0);
        Param().EnableUndo(true);
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        wnd_.reset();
        GXTerminateLibrary();
    }
    CGXGridWnd& Core() { return *wnd_; }
    CGXGridParam& Param() { return *Core().GetParam(); }
    std::size_t UndoCount() { return Param().GetUndoList().size(); }
    fw::Rect R(ROWCOL r, ROWCOL c) { return Core().CalcRectFromRowCol(r, c); }
    // Drags from one point to another with the left button.
    void DragPx(QPoint from, QPoint to) {
        QTest::mousePress(wnd_.get(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(wnd_.get(), QPoint((from.x() + to.x()) / 2, (from.y() + to.y()) / 2));
        QTest::mouseMove(wnd_.get(), to);
        QTest::mouseRelease(wnd_.get(), Qt::LeftButton, Qt::NoModifier, to);
    }
    // The right edge of column c in its header, and the bottom edge of row r in its header.
    QPoint ColEdge(ROWCOL c) { return QPoint(R(0, c).right - 2, R(0, c).top + 5); }
    QPoint RowEdge(ROWCOL r) { return QPoint(R(r, 0).left + 5, R(r, 0).bottom - 2); }
    int W(ROWCOL c) { return Core().GetColWidth(c); }
    int H(ROWCOL r) { return Core().GetRowHeight(r); }

    std::unique_ptr<CGXGridWnd> wnd_;
};
