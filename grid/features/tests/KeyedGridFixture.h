// A grid window with every editing feature installed, active and holding the keyboard, that a
// test drives with real clicks and keys; the row and column counts are set up without an undo
// step, and the library is stopped after each test.
#pragma once

#include "grid/core/CGXGridWnd.h"
#include "grid/core/tests/GridFixture.h"
#include "grid/features/CGXCommandFactory.h"
#include "grid/features/GXFeatureInstall.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include <memory>
#include <string>

class KeyedGridFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GXTerminateLibrary();
        GXInitWithFeatures();
        wnd_ = std::make_unique<CGXGridWnd>();
        wnd_->Create(nullptr, {0, 0, 420, 300}, 0, WindowStyle());
        wnd_->activateWindow();
        QApplication::setActiveWindow(wnd_.get());
        wnd_->Initialize();
        SetTestStandardFont(Grid());
        Param().EnableUndo(false);
        Grid().SetRowCount(20, 0);
        Grid().SetColCount(6, 0);
        Param().EnableUndo(true);
        Grid().SetFocus();
        Paint();
    }
    void TearDown() override {
        wnd_.reset();
        GXTerminateLibrary();
    }
    // The grid window's style: a test that scrolls asks for the scroll bars a program's grid has.
    virtual fw::DWORD WindowStyle() const { return fw::WS_VISIBLE; }
    CGXGridWnd& Grid() { return *wnd_; }
    CGXGridParam& Param() { return *Grid().GetParam(); }
    std::size_t UndoCount() { return Param().GetUndoList().size(); }
    std::size_t RedoCount() { return Param().GetRedoList().size(); }
    std::string Get(ROWCOL r, ROWCOL c) { return Grid().GetStoredValueRowCol(r, c); }
    // Set-up values, stored without an undo step.
    void Set(ROWCOL row, ROWCOL col, const std::string& value) {
        Grid().SetValueRange(CGXRange(row, col), value, gxOverride, 0, 1);
    }
    // The values of a block, rows joined by "|" and cells by ",".
    std::string Block(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right) {
        std::string out;
        for (ROWCOL row = top; row <= bottom; ++row)
            for (ROWCOL col = left; col <= right; ++col)
                out += (col == left ? row == top ? "" : "|" : ",") + Get(row, col);
        return out;
    }
    void Paint() {
        QCoreApplication::processEvents();
        for (int i = 0; i < 3 && Grid().GetUpdateRect(nullptr); ++i) Grid().UpdateWindow();
    }
    QWidget* Focus() {
        QWidget* w = QApplication::focusWidget();
        return w ? w : wnd_.get();
    }
    QPoint At(ROWCOL row, ROWCOL col) {
        const fw::Rect r = Grid().CalcRectFromRowCol(row, col);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(Focus(), key, mods);
        Paint();
    }
    void Click(ROWCOL row, ROWCOL col, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, mods, At(row, col));
        Paint();
    }
    void Drag(ROWCOL r1, ROWCOL c1, ROWCOL r2, ROWCOL c2,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mousePress(wnd_.get(), Qt::LeftButton, mods, At(r1, c1));
        QTest::mouseMove(wnd_.get(), At(r1, c1));
        QTest::mouseMove(wnd_.get(), At(r2, c2));
        QTest::mouseRelease(wnd_.get(), Qt::LeftButton, mods, At(r2, c2));
        Paint();
    }
    // Clicks the cell and types the text, without Enter.
    void TypeOnly(ROWCOL row, ROWCOL col, const char* text) {
        Click(row, col);
        for (QChar c : QString::fromUtf8(text)) {
            QTest::keyClicks(Focus(), QString(c));
            Paint();
        }
    }
    void Type(ROWCOL row, ROWCOL col, const char* text) {
        TypeOnly(row, col, text);
        Key(Qt::Key_Return);
    }
    std::unique_ptr<CGXGridWnd> wnd_;
};
