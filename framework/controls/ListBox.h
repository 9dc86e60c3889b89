// The list box: lines of text (with LBS_USETABSTOPS, tabs move to the stops set in dialog
// units, four characters to a unit width of four), single or multiple selection, item data,
// the same case-insensitive searches as the combo box. The parent hears LBN_SELCHANGE and
// LBN_DBLCLK when the style has LBS_NOTIFY.
#pragma once

#include "framework/controls/Control.h"

#include <vector>

class QListWidget;

namespace fw {

class ListBox : public Control {
    Q_OBJECT

public:
    bool Create(DWORD style, const Rect& rect, Window* parent, UINT id);

    int AddString(std::string_view text);
    int InsertString(int index, std::string_view text);
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    std::string GetText(int index) const;
    int FindString(int start, std::string_view prefix) const;
    int FindStringExact(int start, std::string_view text) const;
    int SelectString(int start, std::string_view prefix);
    void SetItemData(int index, std::uintptr_t data);
    std::uintptr_t GetItemData(int index) const;
    // Multiple selection.
    bool GetSel(int index) const;
    void SetSel(int index, bool select = true);
    std::vector<int> GetSelItems() const;
    // Tab stops in dialog units; none: every 32 units.
    void SetTabStops(const std::vector<int>& stops);
    // The x offset of each tab stop in pixels (tests).
    std::vector<int> TabStopPixels() const;
    // How far the lines reach across, in pixels: with WS_HSCROLL a narrower list scrolls
    // sideways that far. 0 (the default): as far as its lines' own text.
    void SetHorizontalExtent(int pixels);
    int GetHorizontalExtent() const { return extent_; }
    // Tab stops in dialog units that keep each field of these lines clear of the next one by
    // `gapDu` units: each at least the stop given for it (one per field after the first), further
    // out where the field before it is wider in the list's font.
    std::vector<int> TabStopsFitting(const std::vector<std::string>& lines,
                                     const std::vector<int>& atLeast, int gapDu) const;
    // How far these lines reach across, in pixels, drawn at the list's tab stops.
    int LinesWidth(const std::vector<std::string>& lines) const;
    // The width the list needs to show lines that wide whole beside its vertical scroll bar.
    int WidthToShow(int lineWidth) const;

    QListWidget* Widget() const { return list_; }

private:
    QListWidget* list_ = nullptr;
    std::vector<int> stops_;
    int extent_ = 0;
};

}  // namespace fw
