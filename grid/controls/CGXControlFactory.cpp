#include "grid/controls/CGXControlFactory.h"

#include "framework/persist/StringTable.h"
#include "grid/controls/CGXCellTip.h"
#include "grid/controls/CGXCheckBox.h"
#include "grid/controls/CGXCheckListComboBox.h"
#include "grid/controls/CGXComboBox.h"
#include "grid/controls/CGXControl.h"
#include "grid/controls/CGXEditControl.h"
#include "grid/controls/CGXHeader.h"
#include "grid/controls/CGXHotSpotEdit.h"
#include "grid/controls/CGXListBox.h"
#include "grid/controls/CGXMaskControl.h"
#include "grid/controls/CGXPasswordControl.h"
#include "grid/controls/CGXProgressCtrl.h"
#include "grid/controls/CGXPushbutton.h"
#include "grid/controls/CGXRadioButton.h"
#include "grid/controls/CGXRichEditCtrl.h"
#include "grid/controls/CGXSpinEdit.h"
#include "grid/controls/CGXTabbedComboBox.h"
#include "grid/controls/CGXTabbedComboBoxWnd.h"
#include "grid/controls/CGXVScrollEdit.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXNumberFormattingImp.h"
#include "grid/core/CGXStylesMap.h"
#include "grid/core/CGXToolTipCtrlProxy.h"
#include "grid/core/GXLibraryState.h"

#include <map>

namespace {

// --- controls registered by libraries above this one ---
std::map<unsigned, CGXControlFactory::ExtraControl>& ExtraControls() {
    static std::map<unsigned, CGXControlFactory::ExtraControl> controls;
    return controls;
}
// --- end controls registered by libraries above this one ---

}  // namespace

void CGXControlFactory::RegisterExtraControl(unsigned controlId, ExtraControl control) {
    ExtraControls()[controlId] = std::move(control);
}

std::unique_ptr<CGXControl> CGXControlFactory::CreateControlById(unsigned controlId,
                                                                 CGXGridCore& grid) {
    std::unique_ptr<CGXControl> control;
    bool tips = false;  // controls that show text or pool bitmaps carry a cell tip
    if (const auto extra = ExtraControls().find(controlId); extra != ExtraControls().end()) {
        control = extra->second.create(grid);
        if (control && extra->second.tips)
            control->AttachCellTips();
        return control;
    }
    switch (controlId) {
        case GX_IDS_CTRL_STATIC:
            control = std::make_unique<CGXStatic>(&grid);
            tips = true;
            break;
        case GX_IDS_CTRL_HEADER:
            control = std::make_unique<CGXHeader>(&grid);
            tips = true;
            break;
        case GX_IDS_CTRL_DAOBITMAP:
            control = std::make_unique<CGXDaoBitmap>(&grid);
            break;
        case GX_IDS_CTRL_CHECKBOX:
            control = std::make_unique<CGXCheckBox>(&grid, false);
            break;
        case GX_IDS_CTRL_CHECKBOX3D:
            control = std::make_unique<CGXCheckBox>(&grid, true);
            break;
        case GX_IDS_CTRL_CHECKBOX_EX:
            control = std::make_unique<CGXCheckBoxEx>(&grid, false);
            break;
        case GX_IDS_CTRL_CHECKBOX3D_EX:
            control = std::make_unique<CGXCheckBoxEx>(&grid, true);
            break;
        case GX_IDS_CTRL_CBS_DROPDOWN:
            control = std::make_unique<CGXComboBoxWnd>(&grid, false);
            break;
        case GX_IDS_CTRL_CBS_DROPDOWNLIST:
            control = std::make_unique<CGXComboBoxWnd>(&grid, true);
            break;
        case GX_IDS_CTRL_TABBED_COMBOBOXWND:
        case GX_IDS_CTRL_TABBED_DROPDOWNLIST:
            // Without the platform's owner-drawn combo windows, the edit-based tabbed box.
            if (GXGetLibraryState().m_bWin32s) {
                control = std::make_unique<CGXTabbedComboBox>(&grid, GX_IDS_CTRL_TABBED_COMBOBOX,
                                                              GX_IDS_CTRL_TABBED_COMBOBOX);
                tips = true;
            } else {
                control = std::make_unique<CGXTabbedComboBoxWnd>(
                    &grid, controlId == GX_IDS_CTRL_TABBED_DROPDOWNLIST);
            }
            break;
        case GX_IDS_CTRL_TABBED_COMBOBOX:
            control = std::make_unique<CGXTabbedComboBox>(&grid, GX_IDS_CTRL_TABBED_COMBOBOX,
                                                          GX_IDS_CTRL_TABBED_COMBOBOX);
            tips = true;
            break;
        case GX_IDS_CTRL_PUSHBTN:
            control = std::make_unique<CGXPushbutton>(&grid);
            tips = true;
            break;
        case GX_IDS_CTRL_HOTSPOT:
            control = std::make_unique<CGXHotSpotEdit>(&grid, GX_IDS_CTRL_HOTSPOT);
            tips = true;
            break;
        case GX_IDS_CTRL_COMBOBOX:
        case GX_IDS_CTRL_ZEROBASED:
        case GX_IDS_CTRL_ONEBASED:
        case GX_IDS_CTRL_TEXTFIT:
        case GX_IDS_CTRL_ONEBASED_EX:
        case GX_IDS_CTRL_ZEROBASED_EX:
            control = std::make_unique<CGXComboBox>(&grid, controlId, controlId,
                                                    GXComboOptionsOf(controlId));
            tips = true;
            break;
        // edit controls
        case GX_IDS_CTRL_SPINEDIT:
            control = std::make_unique<CGXSpinEdit>(&grid, GX_IDS_CTRL_SPINEDIT);
            tips = true;
            break;
        case GX_IDS_CTRL_SCROLLEDIT:
            control = std::make_unique<CGXVScrollEdit>(&grid, GX_IDS_CTRL_SCROLLEDIT);
            break;
        case GX_IDS_CTRL_LISTBOX:
            control = std::make_unique<CGXListBox>(&grid, GX_IDS_CTRL_LISTBOX);
            tips = true;
            break;
        // --- progress bar and radio buttons ---
        case GX_IDS_CTRL_PROGRESS:
            control = std::make_unique<CGXProgressCtrl>(&grid);
            break;
        case GX_IDS_CTRL_RADIOBTN:
            control = std::make_unique<CGXRadioButton>(&grid, false);
            break;
        case GX_IDS_CTRL_RADIOBTN3D:
            control = std::make_unique<CGXRadioButton>(&grid, true);
            break;
        case GX_IDS_CTRL_RADIOBTNEX:
            control = std::make_unique<CGXRadioButtonEx>(&grid, false);
            break;
        case GX_IDS_CTRL_RADIOBTN3DEX:
            control = std::make_unique<CGXRadioButtonEx>(&grid, true);
            break;
        // --- end progress bar and radio buttons ---
        // --- password edit ---
        case GX_IDS_CTRL_PASSWORD:
            control = std::make_unique<CGXPasswordControl>(&grid, GX_IDS_CTRL_PASSWORD);
            tips = true;
            break;
        // --- end password edit ---
        // --- masked edit ---
        case GX_IDS_CTRL_MASKEDIT:
            control = std::make_unique<CGXMaskControl>(&grid, GX_IDS_CTRL_MASKEDIT);
            tips = true;
            break;
        // --- end masked edit ---
        // --- check-list combo box ---
        case GX_IDS_CTRL_CHECKLIST_COMBOBOX:
            control = std::make_unique<CGXCheckListComboBox>(&grid);
            tips = true;
            break;
        // --- end check-list combo box ---
        // --- rich text ---
        case GX_IDS_CTRL_RICHEDIT: {
            auto rich = std::make_unique<CGXRichEditCtrl>(&grid);
            rich->CreateWindows();
            control = std::move(rich);
            break;
        }
        // --- end rich text ---
        default:
            // GX_IDS_CTRL_EDIT and every id without a control of its own: the edit control,
            // bound to the edit control's id.
            control = std::make_unique<CGXEditControl>(&grid, GX_IDS_CTRL_EDIT_CONTROL);
            tips = true;
            break;
    }
    if (tips)
        control->AttachCellTips();
    return control;
}

void CGXControlFactory::InstallGridComponents(CGXGridCore& grid) {
    grid.AddPlugin(std::make_unique<CGXCellTipPlugin>(grid));
}

void CGXControlFactory::InstallApplicationComponents() {
    InstallNumberFormattingImp();
}

namespace {

// The choice list of the ellipsis attribute: "No ellipse", "Dotted....", "Pound###".
constexpr unsigned kEllipsisChoices = 20126;

// The string-table names of the controls and attributes made here, unless a program set its own.
constexpr fw::StringEntry kControlTexts[] = {
    // edit controls
    {GX_IDS_CTRL_EDIT_CONTROL, "Edit Control"},
    {GX_IDS_CTRL_SPINEDIT, "Spin Edit"},
    {GX_IDS_CTRL_SCROLLEDIT, "Edit Control, Scrollbar"},
    {GX_IDS_CTRL_LISTBOX, "Listbox"},
    {GX_IDS_UA_SPINBOUND_MIN, "SpinBound: Min. Value"},
    {GX_IDS_UA_SPINBOUND_MAX, "SpinBound: Max. Value"},
    {GX_IDS_UA_SPINBOUND_WRAP, "SpinBound: Wrap Value"},
    {GX_IDS_UA_SPINSTART, "SpinEdit: start value"},
    {GX_IDS_CTRL_STATIC, "Static Text"},
    {GX_IDS_CTRL_CHECKBOX, "Checkbox, 1/0"},
    {GX_IDS_CTRL_CHECKBOX3D, "Checkbox, 3d-Effect"},
    {GX_IDS_CTRL_CHECKBOX_EX, "Checkbox with modify state"},
    {GX_IDS_CTRL_CHECKBOX3D_EX, "3D Checkbox with modify state"},
    {GX_IDS_CTRL_DAOBITMAP, "Dao bitmap control"},
    {GX_IDS_CTRL_CBS_DROPDOWN, "MFC ComboBox"},
    {GX_IDS_CTRL_CBS_DROPDOWNLIST, "MFC DropDownList"},
    {GX_IDS_CTRL_TABBED_DROPDOWNLIST, "Tabbed MFC DropDownList"},
    {GX_IDS_CTRL_TABBED_COMBOBOX, "Tabbed ComboBox"},
    {GX_IDS_CTRL_PUSHBTN, "Pushbutton"},
    {GX_IDS_CTRL_HOTSPOT, "Hotspot Edit"},
    {GX_IDS_CTRL_COMBOBOX, "ComboBox, no text-fit"},
    {GX_IDS_CTRL_ZEROBASED, "ComboBox, zero-based"},
    {GX_IDS_CTRL_ONEBASED, "ComboBox, one-based"},
    {GX_IDS_CTRL_TEXTFIT, "ComboBox, text-fit"},
    {GX_IDS_CTRL_ONEBASED_EX, "Combo, disp.choice, 1-base"},
    {GX_IDS_CTRL_ZEROBASED_EX, "Combo, disp.choice, 0-base"},
    {GX_IDS_UA_TABLIST_UNIQUEID, "TabList: Unique choicelist id"},
    // --- progress bar and radio buttons ---
    {GX_IDS_CTRL_PROGRESS, "Progressbar"},
    {GX_IDS_UA_PROGRESS_UPPER, "Progress: Upper Bound"},
    {GX_IDS_UA_PROGRESS_LOWER, "Progress: Lower Bound"},
    {GX_IDS_UA_PROGRESS_CAPTION, "Progress: Caption"},
    {GX_IDS_CTRL_RADIOBTN, "Radio Buttons"},
    {GX_IDS_CTRL_RADIOBTN3D, "Radio Buttons, 3d-Effect"},
    {GX_IDS_CTRL_RADIOBTNEX, "Radio Buttons, with active state"},
    {GX_IDS_CTRL_RADIOBTN3DEX, "Radio Buttons, 3d-Effect and active state"},
    {GX_IDS_UA_RADIOBUTTON_ALIGN, "RadioButton: Alignment"},
    {GX_IDS_UA_RADIOBUTTONTEXTALIGN, "RadioButton: Text Alignment"},
    // --- end progress bar and radio buttons ---
    {GX_IDS_CTRL_PASSWORD, "Password Edit"},
    {GX_IDS_CTRL_MASKEDIT, "Masked Edit"},
    {GX_IDS_UA_INPUTMASKVALUE, "Maskedit: Input Mask"},
    {GX_IDS_UA_INPUTPROMPT, "Maskedit: Prompt Char"},
    {GX_IDS_CTRL_CHECKLIST_COMBOBOX, "Dropdown CheckListBox"},
    {GX_IDS_CTRL_RICHEDIT, "Rich Edit"},
    {GX_IDS_CTRL_TABBED_COMBOBOXWND, "Tabbed MFC ComboBox"},
    {GX_IDS_CTRL_DATETIME, "Date Time Control with popup calendar"},
    {GX_IDS_CTRL_DATETIMENOCAL, "Date time control without calendar"},
    {GX_IDS_CTRL_CURRENCY, "Currency control"},
    {GX_IDS_CTRL_OLEPREVIEW, "Dao object preview control"},
    {GX_IDS_UA_RTLREADING, "RTL Reading Value"},
    {GX_IDS_UA_ELLIPSISTYPE, "Type of ellipses that will be drawn"},
    {kEllipsisChoices, "No ellipse\nDotted....\nPound###"},
};

// Every control id the library names, in the order the styles map learns them.
constexpr unsigned kControlIds[] = {
    GX_IDS_CTRL_EDIT,
    GX_IDS_CTRL_HEADER,
    GX_IDS_CTRL_TEXTFIT,
    GX_IDS_CTRL_COMBOBOX,
    GX_IDS_CTRL_ONEBASED,
    GX_IDS_CTRL_ZEROBASED,
    GX_IDS_CTRL_ONEBASED_EX,
    GX_IDS_CTRL_ZEROBASED_EX,
    GX_IDS_CTRL_CBS_DROPDOWN,
    GX_IDS_CTRL_CBS_DROPDOWNLIST,
    GX_IDS_CTRL_LISTBOX,
    GX_IDS_CTRL_STATIC,
    GX_IDS_CTRL_PUSHBTN,
    GX_IDS_CTRL_RADIOBTN,
    GX_IDS_CTRL_RADIOBTN3D,
    GX_IDS_CTRL_CHECKBOX,
    GX_IDS_CTRL_CHECKBOX3D,
    GX_IDS_CTRL_CHECKBOX_EX,
    GX_IDS_CTRL_CHECKBOX3D_EX,
    GX_IDS_CTRL_RADIOBTNEX,
    GX_IDS_CTRL_RADIOBTN3DEX,
    GX_IDS_CTRL_MASKEDIT,
    GX_IDS_CTRL_PROGRESS,
    GX_IDS_CTRL_PASSWORD,
    GX_IDS_CTRL_TABBED_COMBOBOXWND,
    GX_IDS_CTRL_TABBED_DROPDOWNLIST,
    GX_IDS_CTRL_TABBED_COMBOBOX,
    GX_IDS_CTRL_RICHEDIT,
    GX_IDS_CTRL_CHECKLIST_COMBOBOX,
    GX_IDS_CTRL_SPINEDIT,
    GX_IDS_CTRL_HOTSPOT,
    GX_IDS_CTRL_SCROLLEDIT,
    GX_IDS_CTRL_DATETIME,
    GX_IDS_CTRL_DATETIMENOCAL,
    GX_IDS_CTRL_CURRENCY,
    GX_IDS_CTRL_DAOBITMAP,
    GX_IDS_CTRL_OLEPREVIEW,
};

void AddControlTexts() {
    for (const fw::StringEntry& e : kControlTexts)
        if (!fw::FindString(e.id))
            fw::SetString(e.id, e.text);
}

// A text a user types in the styles dialog, over several lines.
CGXStyle TextEditingStyle() {
    CGXStyle style;
    style.SetWrapText(true).SetAllowEnter(true).SetVerticalScrollbar(true).SetAutoSize(true);
    return style;
}

}  // namespace

void CGXControlFactory::RegisterControlIds(CGXStylesMap& map) {
    AddControlTexts();
    for (unsigned id : kControlIds) map.AddControl(id);
    // Cells that libraries above this one registered under ids of their own.
    for (const auto& [id, extra] : ExtraControls()) {
        if (!fw::FindString(id))
            fw::SetString(id, extra.name);
        map.AddControl(id);
    }
}

void CGXControlFactory::RegisterUserAttributeIds(CGXStylesMap& map) {
    AddControlTexts();
    // The attributes every control reads (validation and reading order).
    const CGXStyle text = TextEditingStyle();
    map.AddUserAttribute(GX_IDS_UA_VALID_MSG, &text);
    map.AddUserAttribute(GX_IDS_UA_VALID_MAX);
    map.AddUserAttribute(GX_IDS_UA_VALID_MIN);
    const CGXStyle check = GXCheckAttributeStyle();
    map.AddUserAttribute(GX_IDS_UA_RTLREADING, &check);
    // Each control's own.
    CGXSpinEdit::AddUserAttributes(map);
    CGXCheckBox::AddUserAttributes(map);
    CGXRadioButtonEx::AddUserAttributes(map);
    CGXMaskControl::AddUserAttributes(map);
    CGXProgressCtrl::AddUserAttributes(map);
    CGXTabbedComboBoxWnd::AddUserAttributes(map);
    for (const auto& [id, extra] : ExtraControls())
        if (extra.addUserAttributes)
            extra.addUserAttributes(map);
    // The cell's tooltip and the ellipsis of a text too wide for its cell.
    map.AddUserAttribute(GX_IDS_UA_TOOLTIPTEXT, &text);
    CGXStyle ellipsis;
    ellipsis.SetControl(static_cast<std::uint16_t>(GX_IDS_CTRL_CBS_DROPDOWNLIST))
        .SetChoiceList(fw::LoadString(kEllipsisChoices));
    map.AddUserAttribute(GX_IDS_UA_ELLIPSISTYPE, &ellipsis);
}

void GXInitWithControlFactory() {
    GXInitLibrary(std::make_unique<CGXControlFactory>());
}
