// The tabbed drop-down list cell (control id 52540, "Tabbed MFC DropDownList"): a combo-window
// cell (CGXComboBoxWnd.h) whose choices are lines of tab-separated columns. The key column is
// the value stored in the cell, the text column what the cell shows; the dropped list shows the
// columns side by side under a title bar when the first line holds column titles.
//
// The value is read back by the selected line, never by its text: with "Port A" listed before
// "Port", choosing "Port" stores the key of "Port".
//
// Cell style user attributes (decimal texts): 51028 key column, 51029 text column, 51030 show
// all columns (1), 51031 the first line holds column titles, 51032 column widths in pixels
// (numbers separated by any non-digits; missing ones are measured), 51033 the column to sort
// the choices by (-1: as listed).
#pragma once

#include "grid/controls/CGXComboBoxWnd.h"

class CGXStylesMap;

inline constexpr unsigned GX_IDS_CTRL_TABBED_COMBOBOXWND = 52539;  // the choice may be typed
inline constexpr unsigned GX_IDS_CTRL_TABBED_DROPDOWNLIST = 52540;
inline constexpr std::uint16_t GX_IDS_UA_TABLIST_KEYCOL = 51028;
inline constexpr std::uint16_t GX_IDS_UA_TABLIST_TEXTCOL = 51029;
inline constexpr std::uint16_t GX_IDS_UA_TABLIST_SHOWALLCOLS = 51030;
inline constexpr std::uint16_t GX_IDS_UA_TABLIST_TITLES = 51031;
inline constexpr std::uint16_t GX_IDS_UA_TABLIST_COLWIDTHS = 51032;
inline constexpr std::uint16_t GX_IDS_UA_TABLIST_SORTCOL = 51033;
inline constexpr std::uint16_t GX_IDS_UA_TABLIST_UNIQUEID = 51055;

// The edit part of the editable tabbed combo window (52539): a typed character must begin
// (with what is typed before it) the text of some line; the text then becomes that line's and
// the part beyond what was typed is selected. A character that begins no line is refused.
class CGXTabbedCBEditWnd {
public:
    // The line `typed` completes among `texts` (each line's shown text), -1 for none; with a
    // line, the edit part shows its text with the completed part selected.
    static int Complete(const std::vector<std::string>& texts, const std::string& typed,
                        CGXComboEditPart& edit);
};

class CGXTabbedComboBoxWnd : public CGXComboBoxWnd {
public:
    static const CGXControlClassInfo kClassInfo;
    static constexpr int kMaxColumns = 10;
    static constexpr COLORREF kGridLineColor = 0xC0C0C0;

    // `dropDownList`: the choice must be a line (52540); else typed text is a value too (52539).
    explicit CGXTabbedComboBoxWnd(CGXGridCore* grid, bool dropDownList = true);
    const CGXControlClassInfo& GetControlClass() const override { return kClassInfo; }
    static void AddUserAttributes(CGXStylesMap& map);

    // The text column of the line whose key is exactly the value; FALSE (and empty) for none.
    bool GetControlText(std::string& text, ROWCOL row, ROWCOL col, const std::string* valueText,
                        const CGXStyle& style) override;
    // A text column's text becomes its key; an empty text stays empty; FALSE when none matches.
    bool ConvertControlTextToValue(std::string& text, ROWCOL row, ROWCOL col,
                                   const CGXStyle* style) override;
    bool ValidateText(const std::string& text) override;
    // A choice list, a tabbed attribute, or a value while nothing is edited, stored for the
    // current cell unbinds the control: the next Init reads the columns and the list afresh.
    bool StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style, GXModifyType type,
                          int styleType) override;
    // A typed text stores the key of the line it names: the line whose text it is (any case),
    // else the first line whose text begins with it; FALSE when none does.
    bool GetValue(std::string& value) override;
    // Escape closes the list and, when the grid lets the edit be cancelled, shows the cell's
    // stored value again.
    bool FilterKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
    // One line high (or as high as the tallest bitmap a line names) and as wide as the widest
    // text column, with the button.
    fw::Size CalcSize(fw::DeviceContext& dc, ROWCOL row, ROWCOL col, const CGXStyle& style,
                      const CGXStyle* standardStyle, bool heightOnly) override;

    // The height of line `index` of the dropped list: a line of text, raised to the tallest
    // bitmap one of its shown columns names (a line without text is measured as the empty-item
    // text). Every line of the list is as high as the highest of them.
    virtual int MeasureItem(int index) const;
    // How two lines of the dropped list compare when the list orders them itself: -1, the
    // first before the second. The list never sorts (the lines are ordered by the sort column
    // before they are added), so they keep the order they were added in.
    virtual int CompareItem(int first, int second) const;
    // Measuring only gives a line of text (bitmaps named by the lines are not looked up).
    bool m_bNoMeasureItems = false;
    // What a line without text is measured as.
    std::string m_sEmptyItem;

    const std::vector<int>& GetColumnEdges() const { return m_edges; }
    int GetTotalWidth() const { return m_nTotalWidth; }
    const std::string& GetTitleText() const { return m_title; }

protected:
    // A click drops a drop-down list's lines down whatever the grid's activation flags say;
    // the editable style drops them from its button.
    ClickAction ClickDoes(unsigned flags, bool onButton, bool doubleClick) override;
    void FillList(const CGXStyle& style) override;
    std::string ValueOfLine(int index) const override;
    std::string TextOfLine(int index) const override;
    // The first line whose key column is exactly the value.
    int FindValue(const std::string& value) const override;
    void DrawListItem(fw::DeviceContext& dc, const fw::Rect& rect, int index,
                      bool selected) override;
    int PrepareDropDown(const fw::LogFont& font, int textHeight) override;
    int ListWidth() const override { return m_nTotalWidth; }

    void ReadAttributes(const CGXStyle& style);
    // The editable style completes typed text from the lines (CGXTabbedCBEditWnd).
    void TypeText(unsigned key, bool starting) override;

    int m_nKeyCol = 0;
    int m_nTextCol = 0;
    bool m_bShowAll = true;
    bool m_bTitles = false;
    std::string m_widthsText;
    int m_nSortCol = -1;

    std::string m_title;
    int m_nLineHeight = 0;     // one line of text in the list
    std::vector<int> m_edges;  // cumulative column right edges
    int m_nTotalWidth = 0;
};
