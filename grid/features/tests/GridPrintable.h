// The grid as the framework's printing sees a view, for the tests that print one: each page's
// top-left cell is kept, and a call may run while the grid still prints.
#pragma once

#include "framework/printing/Printing.h"
#include "grid/core/CGXGridCore.h"

#include <functional>
#include <utility>
#include <vector>

struct GridPrintable : fw::Printable {
    explicit GridPrintable(CGXGridCore& g) : grid(g) {}
    void OnBeginPrinting(fw::DeviceContext& dc, fw::PrintInfo& info) override {
        began = grid.OnGridBeginPrinting(&dc, &info);
    }
    void OnPrepareDC(fw::DeviceContext& dc, fw::PrintInfo* info) override {
        grid.OnGridPrepareDC(&dc, info != nullptr);
    }
    void OnPrint(fw::DeviceContext& dc, fw::PrintInfo& info) override {
        grid.OnGridPrint(&dc, &info);
        printedTopLeft.emplace_back(grid.GetTopRow(), grid.GetLeftCol());
        if (afterPage)
            afterPage();
    }
    void OnEndPrinting(fw::DeviceContext& dc, fw::PrintInfo& info) override {
        grid.OnGridEndPrinting(&dc, &info);
    }
    CGXGridCore& grid;
    bool began = false;
    std::vector<std::pair<ROWCOL, ROWCOL>> printedTopLeft;
    std::function<void()> afterPage;  // called while the grid still prints
};
