// The factory makes each control of the choice, check, header and bitmap family for its id, and
// names them in the styles map; an id without a control of its own gets the default control.
#include "grid/controls/CGXCheckBox.h"
#include "grid/controls/CGXCheckListComboBox.h"
#include "grid/controls/CGXComboBox.h"
#include "grid/controls/CGXComboBoxWnd.h"
#include "grid/controls/CGXControlFactory.h"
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
#include "grid/controls/tests/ControlFixture.h"
#include "grid/core/CGXStylesMap.h"
#include "grid/core/CGXToolTipCtrlProxy.h"
#include "grid/core/GXLibraryState.h"

namespace {

using gxtest::ControlFixture;

// Each id gets its own factory. A new control is built from that id and the grid core. The test
// then checks three things: the control's class name, whether it has a cell tip, and that the
// styles map and the core list the id.
TEST_F(ControlFixture, FactoryMakesEachControlForItsId) {
    // Several ids expect the same class name, so plain and 3-D variants can't be told apart here.
    // For example, both check box ids expect "CGXCheckBox".
    struct Case {
        unsigned id;
        const char* className;
        bool tips;
    };
    // The header is the only id in this list that expects a tip.
    for (const Case& c : {Case{GX_IDS_CTRL_CHECKBOX, "CGXCheckBox", false},
                          Case{GX_IDS_CTRL_CHECKBOX3D, "CGXCheckBox", false},
                          Case{GX_IDS_CTRL_CHECKBOX_EX, "CGXCheckBoxEx", false},
                          Case{GX_IDS_CTRL_CHECKBOX3D_EX, "CGXCheckBoxEx", false},
                          Case{GX_IDS_CTRL_HEADER, "CGXHeader", true},
                          Case{GX_IDS_CTRL_DAOBITMAP, "CGXDaoBitmap", false},
                          Case{GX_IDS_CTRL_CBS_DROPDOWN, "CGXComboBoxWnd", false},
                          Case{GX_IDS_CTRL_CBS_DROPDOWNLIST, "CGXComboBoxWnd", false},
                          Case{GX_IDS_CTRL_TABBED_DROPDOWNLIST, "CGXTabbedComboBoxWnd", false}}) {
        // A fresh factory for each case keeps any state in one factory from carrying over to the
        // next id.
        CGXControlFactory factory;
        // The returned unique_ptr owns the control, so each control is destroyed at the end of its
        // loop pass.
        std::unique_ptr<CGXControl> control = factory.CreateControlById(c.id, Core());
        // This is an ASSERT rather than an EXPECT because the next lines dereference the control.
        // The streamed id names the failing case in the message.
        ASSERT_NE(control, nullptr) << c.id;
        // EXPECT_STREQ compares the strings' characters, not their pointers.
        EXPECT_STREQ(control->GetControlClass().name, c.className) << c.id;
        // The tip pointer is turned into a bool so that only its presence is compared.
        EXPECT_EQ(control->GetCellTip() != nullptr, c.tips) << c.id;
    }
    CGXStylesMap map;
    // Registration fills a separate map, and the loop below only checks that each id has some
    // name. The names themselves are checked in the next test.
    CGXControlFactory().RegisterControlIds(map);
    for (unsigned id : {GX_IDS_CTRL_CHECKBOX3D, GX_IDS_CTRL_TABBED_DROPDOWNLIST,
                        GX_IDS_CTRL_CBS_DROPDOWNLIST, GX_IDS_CTRL_HEADER})
        EXPECT_TRUE(map.GetControlNames().count(id)) << id;
    // A tabbed list is a combo window; the 3-D check box has no tip.
    EXPECT_TRUE(Core()
                    .GetRegisteredControl(GX_IDS_CTRL_TABBED_DROPDOWNLIST)
                    ->IsKindOfControlClass(CGXComboBoxWnd::kClassInfo));
}

// This covers the combo variants, the push button and the hot spot edit. Every one must have a
// tip, combo boxes must carry the expected option bits, and each id must be registered under an
// exact name. It then checks the tabbed drop-down list again with m_bWin32s switched on.
TEST_F(ControlFixture, FactoryMakesTheComboButtonAndHotSpotCells) {
    struct Case {
        unsigned id;
        const char* className;
        // The two _EX rows equal their plain rows plus 0x10: 0x08 becomes 0x18, and 0x04 becomes
        // 0x14.
        unsigned options;
        const char* name;
    };
    CGXStylesMap map;
    // The map is registered once before the loop, and every case reads that same map.
    CGXControlFactory().RegisterControlIds(map);
    for (const Case& c :
         {Case{GX_IDS_CTRL_COMBOBOX, "CGXComboBox", 0x02, "ComboBox, no text-fit"},
          Case{GX_IDS_CTRL_ZEROBASED, "CGXComboBox", 0x04, "ComboBox, zero-based"},
          Case{GX_IDS_CTRL_ONEBASED, "CGXComboBox", 0x08, "ComboBox, one-based"},
          Case{GX_IDS_CTRL_TEXTFIT, "CGXComboBox", 0x01, "ComboBox, text-fit"},
          Case{GX_IDS_CTRL_ONEBASED_EX, "CGXComboBox", 0x18, "Combo, disp.choice, 1-base"},
          Case{GX_IDS_CTRL_ZEROBASED_EX, "CGXComboBox", 0x14, "Combo, disp.choice, 0-base"},
          Case{GX_IDS_CTRL_TABBED_COMBOBOX, "CGXTabbedComboBox", 0x02, "Tabbed ComboBox"},
          Case{GX_IDS_CTRL_PUSHBTN, "CGXPushbutton", 0, "Pushbutton"},
          Case{GX_IDS_CTRL_HOTSPOT, "CGXHotSpotEdit", 0, "Hotspot Edit"}}) {
        // The temporary factory is destroyed at the end of this statement. The control it returned
        // lives on in the unique_ptr.
        std::unique_ptr<CGXControl> control = CGXControlFactory().CreateControlById(c.id, Core());
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_STREQ(control->GetControlClass().name, c.className) << c.id;
        // Unlike the first test, every row here expects a tip.
        EXPECT_NE(control->GetCellTip(), nullptr) << c.id;
        // The options are read only when the control is a CGXComboBox or derives from one. For the
        // push button and hot spot rows, the options value of 0 is never read.
        if (auto* combo = dynamic_cast<CGXComboBox*>(control.get())) {
            EXPECT_EQ(combo->GetOptions(), c.options) << c.id;
        }
        // This ASSERT has to come first because map.at throws std::out_of_range on a missing id.
        ASSERT_TRUE(map.GetControlNames().count(c.id)) << c.id;
        // One side is a std::string and the other a C string, so this compares content.
        EXPECT_EQ(map.GetControlNames().at(c.id), c.name) << c.id;
    }
    // Without the owner-drawn combo windows the tabbed drop-down list is the edit-based box.
    GXGetLibraryState().m_bWin32s = true;
    // The flag set just above is global library state. The unique_ptr returned by
    // CreateControlById lives until the end of the whole EXPECT expression, so the name is still
    // valid when it is compared.
    EXPECT_STREQ(CGXControlFactory()
                     .CreateControlById(GX_IDS_CTRL_TABBED_DROPDOWNLIST, Core())
                     ->GetControlClass()
                     .name,
                 "CGXTabbedComboBox");
    // EXPECT_STREQ does not leave the test on failure, so this reset is always reached. Later
    // tests therefore see the flag false again.
    GXGetLibraryState().m_bWin32s = false;
}

// The text and edit controls get a cell tip; controls that show no text of their own that
// could be cut short (check boxes, radio buttons, the progress bar), the scroll-bar edit, the
// rich edit and the combo windows get none.
TEST_F(ControlFixture, FactoryMakesTheEditingControlsWithTheirTips) {
    struct Case {
        unsigned id;
        const char* className;
        bool tips;
    };
    // The first six rows expect a tip and the remaining eight expect none.
    for (const Case& c : {Case{GX_IDS_CTRL_STATIC, "CGXStatic", true},
                          Case{GX_IDS_CTRL_SPINEDIT, "CGXSpinEdit", true},
                          Case{GX_IDS_CTRL_LISTBOX, "CGXListBox", true},
                          Case{GX_IDS_CTRL_PASSWORD, "CGXPasswordControl", true},
                          Case{GX_IDS_CTRL_MASKEDIT, "CGXMaskControl", true},
                          Case{GX_IDS_CTRL_CHECKLIST_COMBOBOX, "CGXCheckListComboBox", true},
                          Case{GX_IDS_CTRL_SCROLLEDIT, "CGXVScrollEdit", false},
                          Case{GX_IDS_CTRL_RICHEDIT, "CGXRichEditCtrl", false},
                          Case{GX_IDS_CTRL_PROGRESS, "CGXProgressCtrl", false},
                          Case{GX_IDS_CTRL_RADIOBTN, "CGXRadioButton", false},
                          Case{GX_IDS_CTRL_RADIOBTN3D, "CGXRadioButton", false},
                          Case{GX_IDS_CTRL_RADIOBTN3DEX, "CGXRadioButtonEx", false},
                          Case{GX_IDS_CTRL_RADIOBTNEX, "CGXRadioButtonEx", false},
                          Case{GX_IDS_CTRL_TABBED_COMBOBOXWND, "CGXTabbedComboBoxWnd", false}}) {
        // This follows the same pattern as the first test. A temporary factory is used per case.
        std::unique_ptr<CGXControl> control = CGXControlFactory().CreateControlById(c.id, Core());
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_STREQ(control->GetControlClass().name, c.className) << c.id;
        EXPECT_EQ(control->GetCellTip() != nullptr, c.tips) << c.id;
    }
}

// Each user attribute is registered under its name with the style the styles dialog edits it
// in: a multi-line text, a centred 3-D check box, a drop-down list of choices, or none.
TEST_F(ControlFixture, FactoryRegistersTheUserAttributesWithTheirEditingStyles) {
    // Each value describes how the registered style sets up an attribute's editing. None allows
    // either no style at all or a style with no control and no wrap text.
    enum Editing { None, Text, Check, Ellipsis };
    struct Case {
        std::uint16_t id;
        const char* name;
        Editing editing;
    };
    CGXStylesMap map;
    // This fills the map's user-attribute entries, keyed by id.
    CGXControlFactory().RegisterUserAttributeIds(map);
    // The reference points into the map, which stays alive for the whole loop.
    const auto& entries = map.GetUserAttributeEntries();
    for (const Case& c :
         {Case{GX_IDS_UA_VALID_MSG, "Valid: Warning Msg", Text},
          Case{GX_IDS_UA_VALID_MAX, "Valid: Max. Value", None},
          Case{GX_IDS_UA_VALID_MIN, "Valid: Min. Value", None},
          Case{static_cast<std::uint16_t>(GX_IDS_UA_RTLREADING), "RTL Reading Value", Check},
          Case{GX_IDS_UA_TABLIST_KEYCOL, "TabList: Key Column", None},
          Case{GX_IDS_UA_TABLIST_TEXTCOL, "TabList: Text Column", None},
          Case{GX_IDS_UA_TABLIST_SORTCOL, "TabList: Sort Columns", None},
          Case{GX_IDS_UA_TABLIST_SHOWALLCOLS, "TabList: Show all columns", Check},
          Case{GX_IDS_UA_TABLIST_TITLES, "TabList: Display Column Titles", Check},
          Case{GX_IDS_UA_TABLIST_COLWIDTHS, "TabList: Column Widths", None},
          Case{GX_IDS_UA_TOOLTIPTEXT, "Tooltip-Text", Text},
          Case{GX_IDS_UA_ELLIPSISTYPE, "Type of ellipses that will be drawn", Ellipsis}}) {
        // The attribute's name is attached to every failure reported in this pass.
        SCOPED_TRACE(c.name);
        // This ASSERT comes before at(), which throws on a missing id.
        ASSERT_TRUE(entries.count(c.id));
        const CGXStylesMapUserAttrEntry& e = entries.at(c.id);
        EXPECT_EQ(e.name, c.name);
        // The style pointer may be null, and only the None case accepts that.
        const CGXStyle* style = e.style.get();
        // When there is no style, hasControl is simply false, so the checks below can use it
        // without a null test.
        const bool hasControl = style && style->GetIncludeControl();
        switch (c.editing) {
            case None:
                EXPECT_FALSE(hasControl);
                // The wrap-text flag is checked only when a style exists.
                EXPECT_FALSE(style && style->GetIncludeWrapText());
                break;
            case Text:
                // Text needs a style, so a null pointer stops this case before it is dereferenced.
                ASSERT_NE(style, nullptr);
                EXPECT_FALSE(hasControl);
                EXPECT_TRUE(style->GetWrapText());
                // Wrap text together with allow-enter makes the attribute a multi-line text.
                EXPECT_TRUE(style->GetAllowEnter());
                break;
            case Check:
                // If this holds, style is also non-null, which makes the calls below valid.
                ASSERT_TRUE(hasControl);
                EXPECT_EQ(style->GetControl(), GX_IDS_CTRL_CHECKBOX3D);
                EXPECT_EQ(style->GetHorizontalAlignment(), fw::DT_CENTER);
                EXPECT_EQ(style->GetVerticalAlignment(), fw::DT_VCENTER);
                break;
            case Ellipsis:
                ASSERT_TRUE(hasControl);
                EXPECT_EQ(style->GetControl(), GX_IDS_CTRL_CBS_DROPDOWNLIST);
                // The three choices are separated by newlines, giving three lines in the drop-down
                // list.
                EXPECT_EQ(style->GetChoiceList(), "No ellipse\nDotted....\nPound###");
                break;
        }
    }
}

}  // namespace
