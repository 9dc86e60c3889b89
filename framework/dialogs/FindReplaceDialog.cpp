/*
 * Runs the modeless find or find-and-replace dialog. Create keeps the starting texts and the
 * allowed flag bits, sizes the template and makes the window, and CreateControls lays out fields,
 * check boxes and buttons from that state. Each button goes through Notify, which reads the
 * controls back into the members, replaces the action bit in flags_ with the one pressed and sends
 * the registered message to the owner, which reads the accessors while handling it. Cancel sends
 * one last FR_DIALOGTERM notice, then destroys the window.
 */
#include "framework/dialogs/FindReplaceDialog.h"

#include "framework/base/CommandIds.h"
#include "framework/controls/Button.h"
#include "framework/controls/Edit.h"
#include "framework/controls/Static.h"
#include "framework/window/RegisteredMessage.h"

#include <QPointer>

namespace fw {

UINT FindReplaceMessage() {
    return RegisterWindowMessage(FINDMSGSTRING);
}

FindReplaceDialog::FindReplaceDialog() {
    // Find Next carries IDOK and is the default push button, so Enter searches.
    MapCommand(IDOK, [this] { Notify(FR_FINDNEXT); });
    MapCommand(IDC_FR_REPLACE, [this] { Notify(FR_REPLACE); });
    MapCommand(IDC_FR_REPLACEALL, [this] { Notify(FR_REPLACEALL); });
}

bool FindReplaceDialog::Create(bool findOnly, std::string_view findWhat,
                               std::string_view replaceWith, DWORD flags, Window* owner) {
    findOnly_ = findOnly;
    findWhat_ = std::string(findWhat);
    replaceWith_ = std::string(replaceWith);
    // Only direction, whole word, case and the hide bit are kept; action bits passed in are
    // dropped, so no action shows before a button is pressed.
    flags_ = flags & (FR_DOWN | FR_WHOLEWORD | FR_MATCHCASE | FR_HIDEWHOLEWORD);
    notifyOwner_ = owner;
    SetTemplate(findOnly ? "Find" : "Replace", 230, findOnly ? 62 : 94);
    return CreateModeless(owner);
}

void FindReplaceDialog::CreateControls() {
    // The labels as wide as "Replace with:" needs at any font size, the fields after them.
    Add<Static>(0, "Fi&nd what:", {5, 8, 60, 18});
    Add<Edit>(IDC_FR_FINDWHAT, {62, 6, 172, 18})->SetWindowText(findWhat_);
    // The row below the text fields: 22 dialog units with one field, 40 with the replace field
    // too.
    int y = 22;
    if (!findOnly_) {
        Add<Static>(0, "Re&place with:", {5, 24, 60, 34});
        Add<Edit>(IDC_FR_REPLACEWITH, {62, 22, 172, 34})->SetWindowText(replaceWith_);
        y = 40;
    }
    const bool wholeWord = !(flags_ & FR_HIDEWHOLEWORD);
    if (wholeWord)
        Add<Button>(IDC_FR_WHOLEWORD, "Match &whole word only", {5, y, 120, y + 10},
                    BS_AUTOCHECKBOX)
            ->SetCheck(MatchWholeWord() ? BST_CHECKED : BST_UNCHECKED);
    // Without the whole-word box the case box moves up into its row.
    const int caseY = wholeWord ? y + 14 : y;
    Add<Button>(IDC_FR_MATCHCASE, "Match &case", {5, caseY, 80, caseY + 10}, BS_AUTOCHECKBOX)
        ->SetCheck(MatchCase() ? BST_CHECKED : BST_UNCHECKED);
    if (findOnly_) {
        // Left of the buttons' column, each wide enough for its whole label.
        Add<Button>(IDC_FR_UP, "&Up", {100, y, 130, y + 10}, BS_AUTORADIOBUTTON | WS_GROUP)
            ->SetCheck(SearchDown() ? BST_UNCHECKED : BST_CHECKED);
        Add<Button>(IDC_FR_DOWN, "&Down", {132, y, 172, y + 10}, BS_AUTORADIOBUTTON)
            ->SetCheck(SearchDown() ? BST_CHECKED : BST_UNCHECKED);
    }
    Add<Button>(IDOK, "&Find Next", {176, 5, 226, 19}, BS_DEFPUSHBUTTON | WS_GROUP);
    if (!findOnly_) {
        Add<Button>(IDC_FR_REPLACE, "&Replace", {176, 22, 226, 36});
        Add<Button>(IDC_FR_REPLACEALL, "Replace &All", {176, 39, 226, 53});
    }
    Add<Button>(IDCANCEL, "Cancel", {176, findOnly_ ? 22 : 56, 226, findOnly_ ? 36 : 70});
}

void FindReplaceDialog::ReadControls() {
    // With no window there are no controls to read, and the members keep their values.
    if (!IsCreated())
        return;
    findWhat_ = GetDlgItemText(IDC_FR_FINDWHAT);
    if (!findOnly_)
        replaceWith_ = GetDlgItemText(IDC_FR_REPLACEWITH);
    // Cleared first, so an unchecked box clears its bit.
    flags_ &= ~(FR_WHOLEWORD | FR_MATCHCASE);
    if (!(flags_ & FR_HIDEWHOLEWORD) && IsDlgButtonChecked(IDC_FR_WHOLEWORD) == BST_CHECKED)
        flags_ |= FR_WHOLEWORD;
    if (IsDlgButtonChecked(IDC_FR_MATCHCASE) == BST_CHECKED)
        flags_ |= FR_MATCHCASE;
    // Only the find-only dialog has direction buttons; a replace dialog keeps the direction it was
    // created with.
    if (findOnly_) {
        flags_ &= ~FR_DOWN;
        if (IsDlgButtonChecked(IDC_FR_UP) != BST_CHECKED)
            flags_ |= FR_DOWN;
    }
}

void FindReplaceDialog::Notify(DWORD action) {
    ReadControls();
    // One action bit stands afterwards: FR_DOWN|FR_FINDNEXT followed by Replace becomes
    // FR_DOWN|FR_REPLACE.
    flags_ = (flags_ & ~(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM)) | action;
    // With no owner, or one already destroyed (the QPointer is then null), the parent window is
    // told.
    Window* owner = notifyOwner_ ? notifyOwner_.data() : GetParentWindow();
    if (owner)
        owner->SendMessage(FindReplaceMessage(), 0, reinterpret_cast<LPARAM>(this));
}

void FindReplaceDialog::OnCancel() {
    // The owner may delete the dialog while handling the terminating message; the QPointer is then
    // null and DestroyWindow is skipped.
    QPointer<FindReplaceDialog> alive(this);
    Notify(FR_DIALOGTERM);
    if (alive)
        DestroyWindow();
}

}  // namespace fw
