/*
 * Sets up the main window's menu, shortcut keys, toolbar and status bar, and opens the
 * configuration dialog for the active document. The window's place and size go through the
 * application profile: OnCreate reads what SaveWindowPlacement stored. OnClose saves the view's
 * column widths and the placement before the base class handles the close.
 */
#include "adapterpicker/MainFrame.h"

#include "adapterpicker/ConfigurationDlg.h"
#include "adapterpicker/VarodaResources.h"
#include "adapterpicker/VarodaView.h"
#include "framework/base/CommandIds.h"
#include "framework/controls/StatusBar.h"
#include "framework/controls/ToolBar.h"
#include "framework/persist/Profile.h"

#include <QApplication>
#include <QStyle>

namespace varoda {
namespace {

QIcon StandardIcon(QStyle::StandardPixmap which) {
    return QApplication::style()->standardIcon(which);
}

std::vector<fw::MenuDef> MainMenu() {
    using fw::MenuDef;
    // The text after a tab only labels a shortcut; the keys themselves work through the table
    // passed to SetAccelerators in OnCreate.
    return {
        MenuDef::Popup("&File",
                       {MenuDef::Item("&New\tCtrl+N", fw::ID_FILE_NEW),
                        MenuDef::Item("&Open...\tCtrl+O", fw::ID_FILE_OPEN),
                        MenuDef::Item("&Save\tCtrl+S", fw::ID_FILE_SAVE),
                        MenuDef::Item("Save &As...", fw::ID_FILE_SAVE_AS), MenuDef::Separator(),
                        MenuDef::Item("Recent File", fw::ID_FILE_MRU_FILE1), MenuDef::Separator(),
                        MenuDef::Item("E&xit", fw::ID_APP_EXIT)}),
        MenuDef::Popup("&View", {MenuDef::Item("&Toolbar", fw::ID_VIEW_TOOLBAR),
                                 MenuDef::Item("&Status Bar", fw::ID_VIEW_STATUS_BAR),
                                 MenuDef::Item("&Configuration...\tCtrl+G", ID_CONFIGURATION)}),
        MenuDef::Popup("&Help", {MenuDef::Item("&About Varoda...", fw::ID_APP_ABOUT)}),
    };
}

}  // namespace

CMainFrame::CMainFrame() {
    // The menu item and Ctrl+G both reach OnConfiguration through this one mapping.
    MapCommand(ID_CONFIGURATION, [this] { OnConfiguration(); });
}

int CMainFrame::OnCreate() {
    // The place and size the window had when it was last closed normally: those of the
    // window's inside, so a window manager's frame neither moves it nor makes it grow.
    const fw::Profile& profile = fw::AppProfile();
    fw::WindowPlacement placement;
    // With nothing stored the window opens at 50,50 with a 700 by 400 inside, the rectangle {50,
    // 50, 750, 450}.
    const int left = profile.GetProfileInt(kSettings, kWndLeft, 50);
    const int top = profile.GetProfileInt(kSettings, kWndTop, 50);
    placement.normal = {left, top, left + profile.GetProfileInt(kSettings, kWndWidth, 700),
                        top + profile.GetProfileInt(kSettings, kWndHeight, 400)};
    SetWindowPlacement(placement);

    SetMenu(MainMenu());
    SetAccelerators({{fw::FVIRTKEY | fw::FCONTROL, 'G', ID_CONFIGURATION},
                     {fw::FVIRTKEY | fw::FCONTROL, 'N', fw::ID_FILE_NEW},
                     {fw::FVIRTKEY | fw::FCONTROL, 'O', fw::ID_FILE_OPEN},
                     {fw::FVIRTKEY | fw::FCONTROL, 'S', fw::ID_FILE_SAVE}});
    // The entry with id 0 stands between the file buttons and About; failing to create the toolbar
    // or the status bar returns -1 rather than 0.
    if (!CreateToolBar({{fw::ID_FILE_NEW, {}, StandardIcon(QStyle::SP_FileIcon)},
                        {fw::ID_FILE_OPEN, {}, StandardIcon(QStyle::SP_DialogOpenButton)},
                        {fw::ID_FILE_SAVE, {}, StandardIcon(QStyle::SP_DialogSaveButton)},
                        {0},
                        {fw::ID_APP_ABOUT, {}, StandardIcon(QStyle::SP_MessageBoxInformation)}}))
        return -1;
    if (!CreateStatusBar(
            {fw::ID_SEPARATOR, fw::ID_INDICATOR_CAPS, fw::ID_INDICATOR_NUM, fw::ID_INDICATOR_SCRL}))
        return -1;
    return 0;
}

void CMainFrame::OnClose() {
    // Column widths are saved only when the active view is the adapter list.
    if (auto* view = dynamic_cast<CVarodaView*>(GetActiveView()))
        view->SaveColumnWidths();
    SaveWindowPlacement();
    fw::FrameWnd::OnClose();
}

void CMainFrame::SaveWindowPlacement() {
    fw::Profile& profile = fw::AppProfile();
    // 1 for maximized, 2 for minimized, 0 otherwise; only the normal state writes geometry, so a
    // window closed maximized or minimized keeps the size last saved while it was normal.
    const int state = IsZoomed() ? 1 : IsIconic() ? 2 : 0;
    profile.WriteProfileInt(kSettings, kWndState, state);
    if (state != 0)
        return;
    // The inside of the window, as it is restored: a window manager's frame moves it nowhere.
    fw::WindowPlacement placement;
    GetWindowPlacement(placement);
    profile.WriteProfileInt(kSettings, kWndLeft, placement.normal.left);
    profile.WriteProfileInt(kSettings, kWndTop, placement.normal.top);
    profile.WriteProfileInt(kSettings, kWndWidth, placement.normal.Width());
    profile.WriteProfileInt(kSettings, kWndHeight, placement.normal.Height());
}

void CMainFrame::OnConfiguration() {
    auto* doc = dynamic_cast<CVarodaDoc*>(GetActiveDocument());
    // Without an active document of this type there is nothing to configure and no dialog opens.
    if (doc == nullptr)
        return;
    CConfigurationDlg dialog(this);
    dialog.SetDocument(doc);
    dialog.DoModal();
}

}  // namespace varoda
