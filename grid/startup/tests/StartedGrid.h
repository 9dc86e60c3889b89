// A grid window with the library started as a program starts it (every cell control, feature
// and component), in the C locale, active and holding the keyboard; the library is stopped
// again after each test. The grid is a window of its own, or a child of a host window (which
// is then the active one).
#pragma once

#include "framework/dialogs/MessageBox.h"
#include "framework/persist/Clipboard.h"
#include "framework/window/Window.h"
#include "grid/controls/CGXControl.h"
#include "grid/core/CGXGridWnd.h"
#include "grid/core/CGXRange.h"
#include "grid/core/GXLibraryState.h"
#include "grid/core/tests/GridFixture.h"
#include "grid/formula/EngineState.h"
#include "grid/formulasheet/CGXFormulaSheet.h"
#include "grid/startup/GXLibraryStartup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace started_grid {

struct GridShape {
    ROWCOL rows = 6;
    ROWCOL cols = 3;
    int colWidth = 120;  // of columns 1 to cols
    fw::Rect rect{0, 0, 400, 240};
    const fw::RuntimeClass* dataClass = nullptr;  // the cell store's class (a plain one if null)
};

template <class Grid = CGXGridWnd>
class StartedGridT : public ::testing::Test {
protected:
    // The text alone on the clipboard, as another program leaves it.
    static void PutOnClipboard(const std::string& text) {
        fw::Clipboard clip;
        ASSERT_TRUE(clip.IsOpen() && clip.Empty() && clip.SetText(text));
    }
    void StartGrid(const GridShape& shape = {}, fw::Window* host = nullptr) {
        QLocale::setDefault(QLocale::c());
        GXTerminateLibrary();
        GXInitWithControlFactory(0, 0, 0);
        wnd_ = std::make_unique<Grid>();
        wnd_->Create(host, shape.rect, host ? 1 : 0,
                     host ? fw::WS_CHILD | fw::WS_VISIBLE : fw::WS_VISIBLE);
        if (shape.dataClass)
            wnd_->SetDataClass(*shape.dataClass);
        QWidget* active = host ? static_cast<QWidget*>(host) : wnd_.get();
        active->activateWindow();
        QApplication::setActiveWindow(active);
        wnd_->Initialize();
        SetTestStandardFont(*wnd_);
        wnd_->SetRowCount(shape.rows, 0);
        wnd_->SetColCount(shape.cols, 0);
        wnd_->SetColWidth(1, shape.cols, shape.colWidth);
        wnd_->SetFocus();
    }
    void TearDown() override {
        wnd_.reset();
        GXTerminateLibrary();
        QLocale::setDefault(QLocale::system());
    }
    // Where the keyboard's keys go: the widget with the focus (a cell's editor), else the grid.
    QWidget* Focus() {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus : wnd_.get();
    }
    // Each character of the UTF-8 text as a key of its own where the keyboard's keys go; a
    // character outside the basic plane comes as one key event, as an input method sends it.
    void TypeText(const std::string& text) {
        const QString s = QString::fromStdString(text);
        for (qsizetype i = 0; i < s.size();) {
            const qsizetype n = s.at(i).isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, Focus(), Qt::Key_unknown, s.mid(i, n),
                                Qt::NoModifier);
            QApplication::processEvents();
            i += n;
        }
    }
    // A key pressed and released where the keyboard's keys go, and what it caused handled.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Focus(), key, modifiers);
        QApplication::processEvents();
    }
    // A click in the middle of the cell, what it caused handled and painted.
    void ClickCell(ROWCOL row, ROWCOL col) {
        const fw::Rect r = wnd_->CalcRectFromRowCol(row, col);
        QTest::mouseClick(wnd_.get(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QApplication::processEvents();
        wnd_->UpdateWindow();
    }
    // The current cell; (0, 0) when there is none.
    std::pair<ROWCOL, ROWCOL> Current() {
        ROWCOL r = 0, c = 0;
        if (!wnd_->GetCurrentCell(r, c))
            return {0, 0};
        return {r, c};
    }
    // The cell given the style with the value.
    void Put(ROWCOL row, ROWCOL col, CGXStyle style, const std::string& value) {
        style.SetValue(value);
        wnd_->SetStyleRange(CGXRange(row, col), &style);
    }
    // The cell's value as the grid gives it.
    std::string Stored(ROWCOL row, ROWCOL col) { return wnd_->GetValueRowCol(row, col); }
    // The text in the current cell's editor (empty without a current cell).
    std::string Editing() {
        std::string text;
        if (CGXControl* control = wnd_->GetCurrentCellControl())
            control->GetCurrentText(text);
        return text;
    }
    // The text the cell is drawn with while it is not being edited.
    std::string Shown(ROWCOL row, ROWCOL col) {
        std::unique_ptr<CGXStyle> style = wnd_->CreateStyle();
        wnd_->ComposeStyleRowCol(row, col, style.get());
        std::string text;
        if (CGXControl* control = wnd_->GetRegisteredControl(style->GetControl()))
            control->GetControlText(text, row, col, nullptr, *style);
        wnd_->RecycleStyle(std::move(style));
        return text;
    }
    // Another window of the program made active, then the grid's again with the focus in the
    // grid window, as a click into another window and back gives.
    void FocusAwayAndBack(QWidget& other) {
        QApplication::setActiveWindow(&other);
        other.setFocus();
        QApplication::processEvents();
        QApplication::setActiveWindow(wnd_.get());
        wnd_->SetFocus();
        QApplication::processEvents();
    }
    std::unique_ptr<Grid> wnd_;
};
using StartedGrid = StartedGridT<>;

// The texts of the message boxes shown while it lives (each answered with its default).
class Boxes {
public:
    Boxes()
        : previous_(fw::SetMessageBoxHook([this](const fw::MessageBoxRequest& r) {
              texts.push_back(r.text);
              return std::optional<int>(r.DefaultAnswer());
          })) {}
    ~Boxes() { fw::SetMessageBoxHook(previous_); }
    Boxes(const Boxes&) = delete;
    Boxes& operator=(const Boxes&) = delete;
    std::vector<std::string> texts;

private:
    fw::MessageBoxHook previous_;
};

// A started grid whose cell store computes, with the default worksheet functions; the formula
// engine's state is reset before and after each test.
class StartedFormulaGrid : public StartedGrid {
protected:
    void StartFormulaGrid(GridShape shape = {}, fw::Window* host = nullptr) {
        formula::GXResetEngineState();
        formula::GXGetEngineState().UseDefaultWorksheetFunctions();
        shape.dataClass = &CGXFormulaSheet::kClass;
        StartGrid(shape, host);
        sheet_ = dynamic_cast<CGXFormulaSheet*>(wnd_->GetParam()->GetData());
        ASSERT_NE(sheet_, nullptr);
    }
    void TearDown() override {
        StartedGrid::TearDown();
        formula::GXResetEngineState();
    }

    CGXFormulaSheet* sheet_ = nullptr;
};

// A second grid of four rows and two columns beside the started one, in the same window (the
// grid a click moves the focus into).
inline std::unique_ptr<CGXGridWnd> OtherGridBeside(fw::Window& host) {
    auto other = std::make_unique<CGXGridWnd>();
    other->Create(&host, {420, 0, 690, 200}, 2, fw::WS_CHILD | fw::WS_VISIBLE);
    other->Initialize();
    other->SetRowCount(4, 0);
    other->SetColCount(2, 0);
    return other;
}

}  // namespace started_grid
