/*
 * Implements the document's file life: reading and writing whole files as bytes, serializing
 * through an Archive, and the save-modified question. Open reads the entire file before touching
 * anything, so an unreadable file leaves the contents as they were; only then are the contents
 * deleted and Serialize run. Save serializes into memory first, then replaces the file through a
 * temporary. Save, Save As and the Yes answer each store the views' open edits first. Views are
 * raw pointers registered through AddView, and the destructor detaches them.
 */
#include "framework/docview/Document.h"

#include "framework/base/AppName.h"
#include "framework/base/CommandIds.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/docview/DocHost.h"
#include "framework/docview/DocTemplate.h"
#include "framework/docview/View.h"
#include "framework/persist/Archive.h"
#include "framework/persist/FrameworkTexts.h"
#include "framework/persist/StringTable.h"
#include "os/FileIo.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fw {
namespace {

// Reads a whole file; false with a reason when it cannot be read.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& reason) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = std::strerror(errno);
        return false;
    }
    // istreambuf_iterator reads raw bytes up to end of file. bad() catches an I/O error mid-read,
    // while reaching eof is the normal end.
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        reason = "read error";
        return false;
    }
    return true;
}

// Writes through a temporary file beside the target and renames it into place, so that a
// failed save never leaves a half-written file where the good one was; the file keeps its
// mode, and a link to it stays a link.
bool WriteFileSafely(const std::string& path, const std::vector<std::uint8_t>& bytes,
                     std::string& reason) {
    // A new file is made as any program makes one: readable and writable as the user's
    // file-creation mask allows.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The mode is 0666 less the mask: with a mask of 022, a new file gets 0644.
    const std::error_code error = os::ReplaceFile(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
        0666 & ~mask);
    if (error)
        reason = error.message();
    return !error;
}

}  // namespace

Document::Document() {
    MapCommand(ID_FILE_SAVE, [this] { DoFileSave(); });
    // Save As passes an empty path, which makes DoSave prompt for a name even when the document
    // already has one.
    MapCommand(ID_FILE_SAVE_AS, [this] { DoSave({}, true); });
}

Document::~Document() {
    // Each view is told the document is gone, so none keeps pointing at it.
    for (View* v : views_) v->SetDocument(nullptr);
}

void Document::SetTitle(std::string_view title) {
    title_ = std::string(title);
    for (View* v : views_) {
        if (Window* top = v->GetTopLevelWindow()) {
            const std::string& app = ApplicationName();
            // With application name "Sheets" and title "a.sht", the window reads "a.sht - Sheets".
            // A document with no views only stores the title.
            top->SetWindowText(app.empty() ? title_ : title_ + " - " + app);
        }
    }
}

void Document::SetPathName(std::string_view path, bool addToRecentFiles) {
    std::error_code ec;
    // If absolute fails, the path is used as given. lexically_normal then turns
    // "/work/dir/../a.sht" into "/work/a.sht".
    std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(path), ec);
    if (ec)
        p = std::filesystem::path(path);
    path_ = p.lexically_normal().string();
    SetTitle(p.filename().string());
    if (DocHost* host = GetDocHost(); addToRecentFiles && host)
        host->AddToRecentFileList(path_);
}

void Document::AddView(View* view) {
    // Adding the same view twice leaves a single entry.
    if (std::find(views_.begin(), views_.end(), view) == views_.end())
        views_.push_back(view);
}

void Document::RemoveView(View* view) {
    std::erase(views_, view);
}

void Document::UpdateAllViews(View* sender, long hint, void* hintObject) {
    // Iterates a copy, so a view that adds or removes views in OnUpdate cannot break the loop. A
    // view removed mid-loop still gets its call.
    const std::vector<View*> views = views_;
    for (View* v : views) {
        if (v != sender)
            v->OnUpdate(sender, hint, hintObject);
    }
}

bool Document::OnNewDocument() {
    DeleteContents();
    // The path is cleared but the title is not; the caller sets it.
    path_.clear();
    SetModifiedFlag(false);
    return true;
}

bool Document::OnOpenDocument(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (!ReadFile(path, bytes, reason)) {
        ReportSaveLoadFailure(false, path, reason);
        return false;
    }
    DeleteContents();
    SetModifiedFlag(true);  // while loading, a failure leaves a document that is not as on disk
    try {
        Archive ar(LoadFrom{bytes});
        Serialize(ar);
    } catch (const ArchiveException& e) {
        ReportSaveLoadFailure(false, path, e.what());
        // Drops what was partly loaded but leaves the modified flag set. OpenDocumentFile reads
        // that flag to restart the document clean.
        DeleteContents();
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool Document::OnSaveDocument(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    try {
        Archive ar(StoreTo{bytes});
        Serialize(ar);
    } catch (const ArchiveException& e) {
        ReportSaveLoadFailure(true, path, e.what());
        return false;
    }
    std::string reason;
    if (!WriteFileSafely(path, bytes, reason)) {
        ReportSaveLoadFailure(true, path, reason);
        return false;
    }
    // Only a completed write clears the flag; a failed one keeps the changes marked.
    SetModifiedFlag(false);
    return true;
}

void Document::OnCloseDocument() {
    DeleteContents();
}

void Document::Serialize(Archive&) {}

void Document::ReportSaveLoadFailure(bool saving, const std::string& path,
                                     const std::string& reason) {
    std::string text =
        FrameworkString(saving ? AFX_IDP_FAILED_TO_SAVE_DOC : AFX_IDP_FAILED_TO_OPEN_DOC);
    // The message is the framework text, the path on its own line, then the reason on a further
    // line when there is one.
    text += "\n" + path;
    if (!reason.empty())
        text += "\n" + reason;
    AppMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

bool Document::StoreOpenEdits() {
    const std::vector<View*> views = views_;
    for (View* v : views) {
        // Stops at the first view that refuses; views after it keep their edits unstored.
        if (!v->StoreOpenEdit())
            return false;
    }
    return true;
}

bool Document::SaveModified() {
    // What the user sees in a cell is what is asked about and saved: an edit not yet left
    // may be the only change.
    if (!StoreOpenEdits())
        return false;
    if (!IsModified())
        return true;
    std::string name = title_;
    if (name.empty())
        name = FrameworkString(AFX_IDS_UNTITLED);
    const std::string prompt = FormatString(FrameworkString(AFX_IDP_ASK_TO_SAVE), {name});
    // Only Cancel stops the caller. No, and any other answer a hook returns, goes on without
    // saving.
    switch (AppMessageBox(prompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
        case IDCANCEL:
            return false;
        case IDYES:
            // Returns the save's result, so a cancelled name dialog or a failed write also stops
            // the caller.
            return DoFileSave();
        default:
            return true;
    }
}

bool Document::DoFileSave() {
    return DoSave(path_, true);
}

bool Document::DoSave(const std::string& path, bool replace) {
    if (!StoreOpenEdits())
        return false;
    std::string name = path;
    // With no path, the title is proposed with the template's extension added when it has none:
    // "Untitled" and ".sht" give "Untitled.sht", while "a.sht" stays as it is.
    if (name.empty()) {
        std::string proposed = title_;
        std::string ext;
        if (template_)
            template_->GetDocString(ext, DocTemplate::filterExt);
        if (!ext.empty() && std::filesystem::path(proposed).extension().empty())
            proposed += ext;
        FileDialog dlg(false, ext, proposed, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       template_ ? template_->FilterText() : std::string());
        if (dlg.DoModal() != IDOK)
            return false;
        name = dlg.GetPathName();
    }
    if (!OnSaveDocument(name))
        return false;
    // With replace false, a copy is saved without changing the path, title or recent files.
    // OnSaveDocument still clears the modified flag.
    if (replace)
        SetPathName(name);
    return true;
}

bool Document::OnCmdMsg(unsigned id, unsigned code, CmdAction action, CmdUI* ui) {
    // Only the document's own command map is consulted: Save and Save As.
    return HandleOwn(id, code, action, ui);
}

}  // namespace fw
