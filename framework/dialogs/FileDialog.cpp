/*
 * Picks a path to open or save, either from an installed hook or from a Qt file dialog. The
 * FileDialog constructor fills a request (default extension without its leading dot, flags,
 * filter, and an open or save title from the framework strings). DoModal asks the hook first and
 * shows ShowReal only when the hook gives no answer, then adds the default extension to a save
 * name that has none. FilterToQt turns a "description|pattern|..." filter into Qt's ";;"-separated
 * name filters, and the GetFile... accessors take apart the path DoModal stored.
 */
#include "framework/dialogs/FileDialog.h"
#include "framework/base/QtText.h"

#include "framework/base/CommandIds.h"
#include "framework/persist/FrameworkTexts.h"
#include "framework/window/Window.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QStringList>
#include <QTreeView>

#include <algorithm>
#include <filesystem>

namespace fw {
namespace {

// A function-local static exists from its first use, whatever order the program's statics are set
// up in; an empty function means no hook is installed.
FileDialogHook& Hook() {
    static FileDialogHook hook;
    return hook;
}

// The details view's columns after the name (size, type, date) as wide as their widest text
// each time a folder has been read, so that no size or date is cut short; the names keep the
// width the user gives them. The dialog grows to show them all, as far as the screen allows.
void FitDetailColumns(QFileDialog& dlg) {
    auto* model = dlg.findChild<QFileSystemModel*>();
    if (!model)
        return;
    // directoryLoaded comes each time the model finishes reading a folder, so the widths are
    // redone on every change of folder; dlg is the connection's context, so the connection goes
    // away with the dialog.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &dlg, [&dlg, model] {
        for (QTreeView* view : dlg.findChildren<QTreeView*>()) {
            // Only the views that show this model's files are fitted.
            if (view->model() != model)
                continue;
            // -1 makes the header measure every row rather than a sample, so the one long date
            // further down is not missed.
            view->header()->setResizeContentsPrecision(-1);
            // Starting at 1 leaves column 0, the names, at the width the user gave it.
            for (int c = 1; c < view->header()->count(); ++c) view->resizeColumnToContents(c);
            // The pixels the columns reach past the visible area: a 700-pixel header in a
            // 600-pixel viewport gives 100, and the dialog grows by 100.
            const int overflow = view->header()->length() - view->viewport()->width();
            if (overflow <= 0)
                continue;
            const QScreen* screen = dlg.screen();
            // Without a screen the limit equals the width needed, so the min below grows the
            // dialog by exactly the overflow.
            const int widest =
                screen ? screen->availableGeometry().width() : dlg.width() + overflow;
            dlg.resize(std::min(widest, dlg.width() + overflow), dlg.height());
        }
    });
}

std::optional<std::string> ShowReal(const FileDialogRequest& r, Window* parent) {
    QFileDialog dlg(parent ? parent->window() : nullptr, ToQString(r.title));
    FitDetailColumns(dlg);
    dlg.setAcceptMode(r.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Only an open request with OFN_FILEMUSTEXIST insists on an existing file; a save accepts any
    // name.
    dlg.setFileMode(
        r.open ? ((r.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile)
               : QFileDialog::AnyFile);
    // Qt asks before overwriting unless told not to, so the question stays only when
    // OFN_OVERWRITEPROMPT is set.
    if (!(r.flags & OFN_OVERWRITEPROMPT))
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (!r.filter.empty())
        dlg.setNameFilters(ToQString(FilterToQt(r.filter)).split(";;"));
    if (!r.defaultExt.empty())
        dlg.setDefaultSuffix(ToQString(r.defaultExt));
    if (!r.initialDir.empty())
        dlg.setDirectory(ToQString(r.initialDir));
    if (!r.fileName.empty())
        dlg.selectFile(ToQString(r.fileName));
    CancelModeForModal();
    // Cancel, or acceptance with nothing selected, gives no path; otherwise only the first
    // selected file is returned.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().front().toStdString();
}

}  // namespace

// The previous hook is returned so that a caller can put it back.
FileDialogHook SetFileDialogHook(FileDialogHook hook) {
    FileDialogHook old = std::move(Hook());
    Hook() = std::move(hook);
    return old;
}

// "Text (*.txt)|*.txt;*.log|All files|*.*" becomes "Text (*.txt *.log);;All files (*)": semicolons
// turn to spaces, "*.*" to "*", and the description loses its own parenthesised patterns.
std::string FilterToQt(std::string_view filter) {
    std::string out;
    std::size_t pos = 0;
    while (pos < filter.size()) {
        const std::size_t bar1 = filter.find('|', pos);
        // A missing bar or an empty description ends the parse, so a trailing "||" stops it after
        // the last pair.
        if (bar1 == std::string_view::npos || bar1 == pos)
            break;
        const std::size_t bar2 = filter.find('|', bar1 + 1);
        const std::string_view desc = filter.substr(pos, bar1 - pos);
        std::string pattern(filter.substr(
            bar1 + 1, (bar2 == std::string_view::npos ? filter.size() : bar2) - bar1 - 1));
        for (char& c : pattern) {
            if (c == ';')
                c = ' ';
        }
        if (pattern == "*.*")
            pattern = "*";
        if (!out.empty())
            out += ";;";
        // Qt reads the patterns from the parentheses: the description's own are replaced by
        // the real ones.
        std::string text(desc.substr(0, desc.find('(')));
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out += text + " (" + pattern + ")";
        if (bar2 == std::string_view::npos)
            break;
        pos = bar2 + 1;
    }
    return out;
}

// A leading dot is dropped so ".txt" and "txt" both work; DoModal adds the dot back.
FileDialog::FileDialog(bool open, std::string_view defaultExt, std::string_view fileName,
                       unsigned flags, std::string_view filter, Window* parent)
    : parent_(parent) {
    req_.open = open;
    req_.defaultExt = std::string(defaultExt);
    if (!req_.defaultExt.empty() && req_.defaultExt.front() == '.')
        req_.defaultExt.erase(0, 1);
    req_.fileName = std::string(fileName);
    req_.flags = flags;
    req_.filter = std::string(filter);
    req_.title = FrameworkString(open ? AFX_IDS_OPENFILE : AFX_IDS_SAVEFILE);
}

int FileDialog::DoModal() {
    std::optional<std::string> chosen;
    bool answered = false;
    // A hook that gives an answer keeps the real dialog from showing; one that gives none lets it
    // appear.
    if (Hook()) {
        if (auto a = Hook()(req_)) {
            chosen = *a;
            answered = true;
        }
    }
    if (!answered)
        chosen = ShowReal(req_, parent_);
    if (!chosen)
        return IDCANCEL;
    path_ = *chosen;
    // A name without an extension gets the default one, as the dialog promises.
    if (!req_.open && !req_.defaultExt.empty() &&
        std::filesystem::path(path_).extension().empty()) {
        path_ += "." + req_.defaultExt;
    }
    return IDOK;
}

std::string FileDialog::GetFileName() const {
    return std::filesystem::path(path_).filename().string();
}

std::string FileDialog::GetFileExt() const {
    std::string e = std::filesystem::path(path_).extension().string();
    // extension() includes the dot, which is dropped: "a.tar.gz" gives "gz", a name without one
    // gives "".
    return e.empty() ? e : e.substr(1);
}

std::string FileDialog::GetFolderPath() const {
    // A bare file name has an empty parent path.
    return std::filesystem::path(path_).parent_path().string();
}

}  // namespace fw
