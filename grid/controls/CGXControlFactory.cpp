/*
 * Maps a control id to a new control object for a grid, and registers the library's control names,
 * control ids and user attributes with a styles map. CreateControlById looks first in the registry
 * that RegisterExtraControl fills. It then tries the shown-control, list-control and edit-control
 * groups in that order. The edit group answers every id, so an id nobody knows still yields an
 * edit control. A control marked for tips gets its cell tip attached after it is built. Both
 * registration functions add the default string-table names first, and they include only the extra
 * controls registered before they are called.
 */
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
#include <utility>

namespace {

// --- controls registered by libraries above this one ---
std::map<unsigned, CGXControlFactory::ExtraControl>& ExtraControls() {
    // Function-local static, so the map is constructed on first call, even when a registration
    // runs during another file's static initialisation.
    static std::map<unsigned, CGXControlFactory::ExtraControl> controls;
    return controls;
}
// --- end controls registered by libraries above this one ---

}  // namespace

void CGXControlFactory::RegisterExtraControl(unsigned controlId, ExtraControl control) {
    // operator[] replaces an earlier registration under the same id. Because CreateControlById
    // looks here first, a registered id also overrides the library's own control for that id.
    ExtraControls()[controlId] = std::move(control);
}

namespace {

// A control the factory made, and whether it carries a cell tip (controls that show text or
// pool bitmaps do).
struct MadeControl {
    std::unique_ptr<CGXControl> control;
    // An empty MadeControl (null control) means the id is not in the group that was asked, and the
    // caller tries the next group.
    bool tips = false;
};

// Forwards the constructor arguments to Control and pairs the new object with its tip flag.
template <class Control, class... Args>
MadeControl Make(bool tips, Args&&... args) {
    return {std::make_unique<Control>(std::forward<Args>(args)...), tips};
}

// Static texts, headers, bitmaps, check boxes, radio buttons, push buttons and progress bars.
MadeControl MakeShownControl(unsigned id, CGXGridCore& grid) {
    // Each case pairs a control class with its tip flag; any other id returns an empty MadeControl
    // so the next group is tried.
    switch (id) {
        case GX_IDS_CTRL_STATIC:
            return Make<CGXStatic>(true, &grid);
        case GX_IDS_CTRL_HEADER:
            return Make<CGXHeader>(true, &grid);
        case GX_IDS_CTRL_DAOBITMAP:
            return Make<CGXDaoBitmap>(false, &grid);
        case GX_IDS_CTRL_CHECKBOX:
        case GX_IDS_CTRL_CHECKBOX3D:
            // The last argument is true only for the 3D id of each pair. The radio-button and
            // check-box cases below follow the same pattern.
            return Make<CGXCheckBox>(false, &grid, id == GX_IDS_CTRL_CHECKBOX3D);
        case GX_IDS_CTRL_CHECKBOX_EX:
        case GX_IDS_CTRL_CHECKBOX3D_EX:
            return Make<CGXCheckBoxEx>(false, &grid, id == GX_IDS_CTRL_CHECKBOX3D_EX);
        case GX_IDS_CTRL_PUSHBTN:
            return Make<CGXPushbutton>(true, &grid);
        case GX_IDS_CTRL_PROGRESS:
            return Make<CGXProgressCtrl>(false, &grid);
        case GX_IDS_CTRL_RADIOBTN:
        case GX_IDS_CTRL_RADIOBTN3D:
            return Make<CGXRadioButton>(false, &grid, id == GX_IDS_CTRL_RADIOBTN3D);
        case GX_IDS_CTRL_RADIOBTNEX:
        case GX_IDS_CTRL_RADIOBTN3DEX:
            return Make<CGXRadioButtonEx>(false, &grid, id == GX_IDS_CTRL_RADIOBTN3DEX);
        default:
            return {};
    }
}

// The combo boxes, drop-down lists and list boxes.
MadeControl MakeListControl(unsigned id, CGXGridCore& grid) {
    switch (id) {
        case GX_IDS_CTRL_CBS_DROPDOWN:
        case GX_IDS_CTRL_CBS_DROPDOWNLIST:
            // true only for GX_IDS_CTRL_CBS_DROPDOWNLIST, so one class serves both ids.
            return Make<CGXComboBoxWnd>(false, &grid, id == GX_IDS_CTRL_CBS_DROPDOWNLIST);
        case GX_IDS_CTRL_TABBED_COMBOBOXWND:
        case GX_IDS_CTRL_TABBED_DROPDOWNLIST:
            // Without the platform's owner-drawn combo windows, the edit-based tabbed box.
            if (!GXGetLibraryState().m_bWin32s)
                return Make<CGXTabbedComboBoxWnd>(false, &grid,
                                                  id == GX_IDS_CTRL_TABBED_DROPDOWNLIST);
            // With m_bWin32s set, both tabbed window ids drop into the next case. They then get a
            // CGXTabbedComboBox built with GX_IDS_CTRL_TABBED_COMBOBOX, and with tips, so the
            // drop-down-list id loses its own id.
            [[fallthrough]];
        case GX_IDS_CTRL_TABBED_COMBOBOX:
            return Make<CGXTabbedComboBox>(true, &grid, GX_IDS_CTRL_TABBED_COMBOBOX,
                                           GX_IDS_CTRL_TABBED_COMBOBOX);
        case GX_IDS_CTRL_COMBOBOX:
        case GX_IDS_CTRL_ZEROBASED:
        case GX_IDS_CTRL_ONEBASED:
        case GX_IDS_CTRL_TEXTFIT:
        case GX_IDS_CTRL_ONEBASED_EX:
        case GX_IDS_CTRL_ZEROBASED_EX:
            // The id is passed as both of the first two ids, and GXComboOptionsOf derives the
            // remaining options from it. For example, GX_IDS_CTRL_ZEROBASED gets whatever options
            // that function gives for it.
            return Make<CGXComboBox>(true, &grid, id, id, GXComboOptionsOf(id));
        case GX_IDS_CTRL_LISTBOX:
            return Make<CGXListBox>(true, &grid, GX_IDS_CTRL_LISTBOX);
        case GX_IDS_CTRL_CHECKLIST_COMBOBOX:
            return Make<CGXCheckListComboBox>(true, &grid);
        default:
            return {};
    }
}

// The edit controls: GX_IDS_CTRL_EDIT and every id without a control of its own get the edit
// control, bound to the edit control's id.
MadeControl MakeEditControl(unsigned id, CGXGridCore& grid) {
    // The default answers every id, so this group never returns an empty MadeControl. Every such
    // control is bound to GX_IDS_CTRL_EDIT_CONTROL, whatever id was asked for.
    switch (id) {
        case GX_IDS_CTRL_HOTSPOT:
            return Make<CGXHotSpotEdit>(true, &grid, GX_IDS_CTRL_HOTSPOT);
        case GX_IDS_CTRL_SPINEDIT:
            return Make<CGXSpinEdit>(true, &grid, GX_IDS_CTRL_SPINEDIT);
        case GX_IDS_CTRL_SCROLLEDIT:
            return Make<CGXVScrollEdit>(false, &grid, GX_IDS_CTRL_SCROLLEDIT);
        case GX_IDS_CTRL_PASSWORD:
            return Make<CGXPasswordControl>(true, &grid, GX_IDS_CTRL_PASSWORD);
        case GX_IDS_CTRL_MASKEDIT:
            return Make<CGXMaskControl>(true, &grid, GX_IDS_CTRL_MASKEDIT);
        case GX_IDS_CTRL_RICHEDIT: {
            // Built without the Make helper because CreateWindows must run on the new object
            // before it is handed out; it carries no tips.
            auto rich = std::make_unique<CGXRichEditCtrl>(&grid);
            rich->CreateWindows();
            return {std::move(rich), false};
        }
        default:
            return Make<CGXEditControl>(true, &grid, GX_IDS_CTRL_EDIT_CONTROL);
    }
}

}  // namespace

std::unique_ptr<CGXControl> CGXControlFactory::CreateControlById(unsigned controlId,
                                                                 CGXGridCore& grid) {
    // A registered id wins over the built-in groups. If its create returns null, that null is
    // returned and no built-in control is tried.
    if (const auto extra = ExtraControls().find(controlId); extra != ExtraControls().end()) {
        std::unique_ptr<CGXControl> control = extra->second.create(grid);
        if (control && extra->second.tips)
            control->AttachCellTips();
        return control;
    }
    // Group order matters only for ids claimed by more than one group; the edit group comes last
    // because it takes everything.
    MadeControl made = MakeShownControl(controlId, grid);
    if (!made.control)
        made = MakeListControl(controlId, grid);
    if (!made.control)
        made = MakeEditControl(controlId, grid);
    // made.control is never null here, since MakeEditControl always builds a control.
    if (made.tips)
        made.control->AttachCellTips();
    // A data member of a local is not moved implicitly on return, so the explicit move is needed
    // to transfer ownership.
    return std::move(made.control);
}

void CGXControlFactory::InstallGridComponents(CGXGridCore& grid) {
    // Runs once per grid: each grid gets its own cell-tip plugin, which the grid takes ownership
    // of.
    grid.AddPlugin(std::make_unique<CGXCellTipPlugin>(grid));
}

void CGXControlFactory::InstallApplicationComponents() {
    // Application-wide setup, separate from the per-grid components above.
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
    // Adds only the entries with no string yet, so names a program set earlier survive. A second
    // call changes nothing.
    for (const fw::StringEntry& e : kControlTexts)
        if (!fw::FindString(e.id))
            fw::SetString(e.id, e.text);
}

// A text a user types in the styles dialog, over several lines.
CGXStyle TextEditingStyle() {
    CGXStyle style;
    // The setters chain. The result is wrapped, multi-line and scrollable text whose size follows
    // its content, and it is used below for the validation message and the tooltip attributes.
    style.SetWrapText(true).SetAllowEnter(true).SetVerticalScrollbar(true).SetAutoSize(true);
    return style;
}

}  // namespace

void CGXControlFactory::RegisterControlIds(CGXStylesMap& map) {
    AddControlTexts();
    // Built-in ids are added in the order of kControlIds. Extra ids follow in ascending id order,
    // because std::map iterates sorted.
    for (unsigned id : kControlIds) map.AddControl(id);
    // Cells that libraries above this one registered under ids of their own.
    for (const auto& [id, extra] : ExtraControls()) {
        // An extra control's name is used only when the string table has no entry for its id yet.
        if (!fw::FindString(id))
            fw::SetString(id, extra.name);
        map.AddControl(id);
    }
}

void CGXControlFactory::RegisterUserAttributeIds(CGXStylesMap& map) {
    // Called again here so the names exist whichever of the two registration functions runs first.
    AddControlTexts();
    // The attributes every control reads (validation and reading order).
    const CGXStyle text = TextEditingStyle();
    map.AddUserAttribute(GX_IDS_UA_VALID_MSG, &text);
    map.AddUserAttribute(GX_IDS_UA_VALID_MAX);
    map.AddUserAttribute(GX_IDS_UA_VALID_MIN);
    // The reading-order attribute is edited with the check style that GXCheckAttributeStyle gives.
    const CGXStyle check = GXCheckAttributeStyle();
    map.AddUserAttribute(GX_IDS_UA_RTLREADING, &check);
    // Each control's own.
    CGXSpinEdit::AddUserAttributes(map);
    CGXCheckBox::AddUserAttributes(map);
    CGXRadioButtonEx::AddUserAttributes(map);
    CGXMaskControl::AddUserAttributes(map);
    CGXProgressCtrl::AddUserAttributes(map);
    CGXTabbedComboBoxWnd::AddUserAttributes(map);
    // addUserAttributes is optional: an empty function is skipped, so an extra control may add no
    // attributes.
    for (const auto& [id, extra] : ExtraControls())
        if (extra.addUserAttributes)
            extra.addUserAttributes(map);
    // The cell's tooltip and the ellipsis of a text too wide for its cell.
    map.AddUserAttribute(GX_IDS_UA_TOOLTIPTEXT, &text);
    CGXStyle ellipsis;
    // The ellipsis attribute is edited as a drop-down list whose choices are the newline-separated
    // string under kEllipsisChoices. The id is narrowed to 16 bits for SetControl.
    ellipsis.SetControl(static_cast<std::uint16_t>(GX_IDS_CTRL_CBS_DROPDOWNLIST))
        .SetChoiceList(fw::LoadString(kEllipsisChoices));
    map.AddUserAttribute(GX_IDS_UA_ELLIPSISTYPE, &ellipsis);
}

void GXInitWithControlFactory() {
    // The library takes ownership of the factory it is given.
    GXInitLibrary(std::make_unique<CGXControlFactory>());
}
