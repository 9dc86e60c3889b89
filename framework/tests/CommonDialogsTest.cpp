// The common dialogs answered through their hooks, the modeless find and replace dialog with
// its registered notification, tool tips and window placement.
#include "framework/base/CommandIds.h"
#include "framework/controls/ToolTipCtrl.h"
#include "framework/dialogs/CommonDialogs.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/FindReplaceDialog.h"
#include "framework/tests/RecordingWindow.h"
#include "framework/window/RegisteredMessage.h"

#include <gtest/gtest.h>

#include <QTest>

namespace fw {
namespace {

using test::RecordingWindow;

// Each hook stands in for its dialog and answers with an optional holding an optional. An inner
// value is the user's choice, and an empty inner value is Cancel. Each Set...Hook returns the hook
// it replaced, and that hook is put back at the end of its part so that later tests see it again.
TEST(CommonDialogs, FileFontAndColourAnswerThroughTheirHooks) {
    FileDialogRequest seen;
    auto oldFile = SetFileDialogHook([&](const FileDialogRequest& r) {
        seen = r;
        // The answer has no extension, so the dialog appends its default one: "/tmp/net" becomes
        // "/tmp/net.wov", and the file name is the last path component, "net.wov".
        return std::optional<std::optional<std::string>>(std::string("/tmp/net"));
    });
    FileDialog save(false, "wov", "Default.wov", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "IxoKolt Config (*.wov)|*.wov|All Files (*.*)|*.*||");
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), "/tmp/net.wov");  // the default extension is added
    EXPECT_EQ(save.GetFileName(), "net.wov");
    EXPECT_FALSE(seen.open);
    EXPECT_EQ(seen.defaultExt, "wov");
    // FilterToQt turns the bar-separated description and pattern pairs into name filters joined by
    // ";;". The catch-all "*.*" becomes "*", and the trailing empty pairs add nothing.
    EXPECT_EQ(FilterToQt(seen.filter), "IxoKolt Config (*.wov);;All Files (*)");
    // An empty inner optional is the hook's Cancel, so the open dialog's DoModal returns IDCANCEL.
    SetFileDialogHook([](const FileDialogRequest&) {
        return std::optional<std::optional<std::string>>(std::optional<std::string>());
    });
    EXPECT_EQ(FileDialog(true).DoModal(), IDCANCEL);
    SetFileDialogHook(std::move(oldFile));

    LogFont asked;
    // The hook records the font it was started with, which proves that the LogFont given to the
    // constructor reached the dialog.
    auto oldFont = SetFontDialogHook([&](const LogFont& initial) {
        asked = initial;
        LogFont f = initial;
        f.faceName = "DejaVu Serif";
        f.height = -16;
        f.weight = FW_BOLD;
        return std::optional<std::optional<LogFont>>(f);
    });
    LogFont start;
    start.faceName = "DejaVu Sans";
    start.height = -13;
    // The constructor takes the starting font by pointer. Its face name and height are what the
    // hook sees as the initial value.
    FontDialog font(&start);
    ASSERT_EQ(font.DoModal(), IDOK);
    EXPECT_EQ(asked.faceName, "DejaVu Sans");
    EXPECT_EQ(font.GetFaceName(), "DejaVu Serif");
    EXPECT_EQ(font.GetLogFont().weight, FW_BOLD);
    EXPECT_EQ(font.GetSize(), 120);  // 16 pixels at 96 per inch are 12 points
    SetFontDialogHook(std::move(oldFont));

    // The hook picks red only when started with Rgb(1, 2, 3) and answers black (0) for any other
    // start. A red result therefore also proves that the constructor's colour was passed through.
    auto oldColor = SetColorDialogHook([](ColorRef initial) {
        return std::optional<std::optional<ColorRef>>(initial == Rgb(1, 2, 3) ? Rgb(255, 0, 0) : 0);
    });
    ColorDialog color(Rgb(1, 2, 3));
    ASSERT_EQ(color.DoModal(), IDOK);
    EXPECT_EQ(color.GetColor(), 0x000000FFu);  // red in the low byte
    SetColorDialogHook(std::move(oldColor));
}

// The find and replace notification is a registered message. Its id is 0xC000 or above, it is the
// same for the same name on each registration, and it differs for any other name.
TEST(FindReplace, ButtonsNotifyTheOwnerThroughTheRegisteredMessage) {
    const UINT msg = FindReplaceMessage();
    EXPECT_GE(msg, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("COMMDLG_FINDREPLACE"), msg);
    EXPECT_NE(RegisterWindowMessage("another"), msg);

    struct Asked {
        std::string what, with;
        DWORD flags;
    };
    std::vector<Asked> asked;
    RecordingWindow owner;
    owner.answer = [&](Message& m, LRESULT&) {
        if (m.id != msg)
            return false;
        // GetNotifier maps the message's lParam back to the dialog that sent it. The owner then
        // reads the find text, the replace text and the flags from the dialog itself, at the
        // moment of each press.
        FindReplaceDialog* d = FindReplaceDialog::GetNotifier(m.lParam);
        asked.push_back({d->GetFindString(), d->GetReplaceString(), d->Flags()});
        return true;
    };
    owner.Create(nullptr, {0, 0, 100, 100}, 0, WS_VISIBLE);
    FindReplaceDialog dlg;
    // The owner becomes the dialog's parent. FR_DOWN and FR_MATCHCASE given here reappear in every
    // notification until the dialog's controls change them.
    ASSERT_TRUE(dlg.Create(false, "Dimmer", "Fader", FR_DOWN | FR_MATCHCASE, &owner));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.GetDlgItemText(IDC_FR_FINDWHAT), "Dimmer");
    dlg.PressFindNext();
    dlg.SetDlgItemText(IDC_FR_REPLACEWITH, "Channel");
    // Unchecking match case removes FR_MATCHCASE from the next notification, while FR_DOWN stays.
    dlg.CheckDlgButton(IDC_FR_MATCHCASE, 0);
    dlg.PressReplaceAll();
    // Cancel sends a last notification carrying FR_DIALOGTERM and destroys the dialog's window,
    // which makes three notifications in all.
    dlg.ExecuteCommand(IDCANCEL);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].flags, FR_FINDNEXT | FR_DOWN | FR_MATCHCASE);
    EXPECT_EQ(asked[1].with, "Channel");
    EXPECT_EQ(asked[1].flags, FR_REPLACEALL | FR_DOWN);
    EXPECT_TRUE(asked[2].flags & FR_DIALOGTERM);
    EXPECT_FALSE(dlg.IsCreated());
}

// A modeless dialog kept by its maker outlives the window that owns it: the owner's end closes
// the dialog's window, and the object is the maker's to delete afterwards, once.
TEST(FindReplace, TheDialogOutlivesItsOwnerWindow) {
    auto owner = std::make_unique<RecordingWindow>();
    owner->Create(nullptr, {0, 0, 100, 100}, 0, WS_VISIBLE);
    auto dlg = std::make_unique<FindReplaceDialog>();
    ASSERT_TRUE(dlg->Create(true, "Dimmer", {}, FR_DOWN, owner.get()));
    ASSERT_TRUE(dlg->isVisible());
    // Destroying the owner closes the dialog's window and leaves it with no parent widget. The
    // dialog object therefore is not deleted with its former Qt parent, and dlg.reset below is its
    // only deletion.
    owner.reset();
    EXPECT_FALSE(dlg->IsCreated());
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->parentWidget(), nullptr);
    // With the owner gone, the press has no one to notify; the test only requires that it returns
    // normally.
    dlg->PressFindNext();  // no owner to tell any more
    dlg.reset();
}

TEST(ToolTips, TextsFromTheCallerOrTheStringTable) {
    RecordingWindow w;
    w.Create(nullptr, {0, 0, 100, 100}, 0, WS_VISIBLE);
    RecordingWindow button;
    button.Create(&w, {0, 0, 20, 20}, 1001, WS_CHILD | WS_VISIBLE);
    ToolTipCtrl tips;
    // AddTool puts the text on the tool window's own Qt tool tip. Activate(false) empties it, and
    // after Activate(true) UpdateTipText sets the new text.
    tips.AddTool(&button, "Start/Stop discovery.");
    EXPECT_EQ(button.toolTip(), "Start/Stop discovery.");
    tips.Activate(false);
    EXPECT_TRUE(button.toolTip().isEmpty());
    tips.Activate(true);
    tips.UpdateTipText("Update all", &button);
    EXPECT_EQ(button.toolTip(), "Update all");
}

TEST(Placement, NormalRectangleAndShowState) {
    RecordingWindow w;
    // Rectangles are left, top, right, bottom, so this window is 300 by 200, and a fresh window
    // reports the normal show state.
    w.Create(nullptr, {50, 60, 350, 260}, 0, WS_VISIBLE | WS_OVERLAPPEDWINDOW);
    WindowPlacement p;
    ASSERT_TRUE(w.GetWindowPlacement(p));
    EXPECT_EQ(p.showCmd, SW_SHOWNORMAL);
    EXPECT_EQ(p.normal.Width(), 300);
    // A new normal rectangle passed through SetWindowPlacement comes back from a second
    // GetWindowPlacement: 380 - 80 = 300 high.
    p.normal = {70, 80, 470, 380};
    w.SetWindowPlacement(p);
    ASSERT_TRUE(w.GetWindowPlacement(p));
    EXPECT_EQ(p.normal.Height(), 300);
}

}  // namespace
}  // namespace fw
