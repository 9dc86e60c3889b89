/*
 * Reads a template's seven '\n'-separated texts from its string-table entry and builds the
 * file-dialog filter and the extension test from them. SingleDocTemplate owns one document and one
 * frame (the frame owns the view); both are made on the first OpenDocumentFile and reused by later
 * calls. Each open runs in a fixed order: the existing document's SaveModified, then frame
 * creation if needed, then either a new document or a file load, and on success the frame's
 * InitialUpdateFrame. kept_ records whether the last open stopped at the save question.
 */
#include "framework/docview/DocTemplate.h"

#include "framework/base/CommandIds.h"
#include "framework/docview/DocHost.h"
#include "framework/persist/FrameworkTexts.h"
#include "framework/persist/StringTable.h"

#include <QString>

#include <filesystem>

namespace fw {

DocTemplate::DocTemplate(unsigned resourceId, DocFactory doc, FrameFactory frame, ViewFactory view)
    : resourceId_(resourceId),
      makeDoc_(std::move(doc)),
      makeFrame_(std::move(frame)),
      makeView_(std::move(view)) {}

bool DocTemplate::GetDocString(std::string& out, DocStringIndex index) const {
    out.clear();
    const std::string all = LoadString(resourceId_);
    std::size_t start = 0;
    // Skips `index` separators to reach the field: for "Sheet\nSheet\n\nSheets\n.sht" and
    // filterExt (4), four '\n' are passed and start lands on ".sht". When there are fewer
    // separators, out stays empty and the result is false.
    for (int i = 0; i < index; ++i) {
        start = all.find('\n', start);
        if (start == std::string::npos)
            return false;
        ++start;
    }
    const std::size_t end = all.find('\n', start);
    // The last field has no trailing '\n', so npos takes the rest of the string. An empty field,
    // such as fileNewName in the example above, also returns false.
    out = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return !out.empty();
}

std::string DocTemplate::FilterText() const {
    std::string name, ext;
    std::string filter;
    // The template's own pair is added only when both fields exist, e.g. "Sheets|*.sht|".
    // Otherwise only the all-files pair remains.
    if (GetDocString(name, filterName) && GetDocString(ext, filterExt)) {
        filter = name + "|*" + ext + "|";
    }
    return filter + FrameworkString(AFX_IDS_ALLFILTER) + "|*.*||";
}

bool DocTemplate::MatchesExtension(const std::string& path) const {
    std::string ext;
    if (!GetDocString(ext, filterExt))
        return false;
    // extension() keeps the leading dot, so the stored field is compared as ".sht". A path with no
    // extension yields "", which cannot equal the non-empty field GetDocString required.
    const std::string actual = std::filesystem::path(path).extension().string();
    return QString::fromStdString(actual).compare(QString::fromStdString(ext),
                                                  Qt::CaseInsensitive) == 0;
}

SingleDocTemplate::~SingleDocTemplate() {
    // The views go with the frame before the document they point to.
    frame_.reset();
    doc_.reset();
}

bool SingleDocTemplate::CreateFrame() {
    frame_ = makeFrame_();
    std::string title;
    GetDocString(title, windowTitle);
    // A frame that fails to load is dropped at once, and the caller gives up the open.
    if (!frame_ || !frame_->LoadFrame(title)) {
        frame_.reset();
        return false;
    }
    std::unique_ptr<View> view = makeView_();
    // The view is tied to the document before the frame makes it a child window.
    view->SetDocument(doc_.get());
    frame_->SetView(std::move(view));
    // Only the first frame becomes the main window; FrameWnd's destructor clears that again if
    // this frame is later dropped.
    if (DocHost* app = GetDocHost(); app && !app->GetMainWnd())
        app->SetMainWnd(frame_.get());
    return true;
}

void SingleDocTemplate::SetDefaultTitle() {
    std::string name;
    if (!GetDocString(name, docName))
        name = FrameworkString(AFX_IDS_UNTITLED);
    doc_->SetTitle(name);
}

Document* SingleDocTemplate::OpenDocumentFile(const std::string* path, bool makeVisible) {
    bool created = false;
    // Reset on every call, so KeptDocument only ever describes the latest open.
    kept_ = false;
    if (doc_) {
        // An existing document is reused: No, or a save that succeeds, lets it be overwritten.
        // Cancel or a refused edit leaves it untouched and sets kept_.
        if (!doc_->SaveModified()) {
            kept_ = true;
            return nullptr;
        }
    } else {
        doc_ = makeDoc_();
        doc_->SetDocTemplate(this);
        created = true;
    }
    if (!frame_ && !CreateFrame()) {
        // Only a document this call made is dropped, so a later call starts from scratch.
        if (created)
            doc_.reset();
        return nullptr;
    }
    if (!path) {
        // The default title is set both before and after OnNewDocument, so it is in place during
        // the call and stays whatever the call set.
        SetDefaultTitle();
        if (!doc_->OnNewDocument()) {
            // A reused document keeps its frame after a failure; only one made here is discarded
            // with its frame.
            if (created) {
                frame_.reset();
                doc_.reset();
            }
            return nullptr;
        }
        SetDefaultTitle();
    } else {
        const bool wasModified = doc_->IsModified();
        // Cleared before loading so that, after a failure, IsModified tells whether the load
        // touched the document. The base OnOpenDocument sets the flag before deserializing.
        doc_->SetModifiedFlag(false);
        if (!doc_->OnOpenDocument(*path)) {
            if (created) {
                frame_.reset();
                doc_.reset();
                return nullptr;
            }
            // A document whose failed open changed it says so (modified): it starts clean
            // rather than show a half-loaded one. One the failure left untouched stays as it
            // was, changes and their flag with it, titled or not: the window still shows it.
            if (doc_->IsModified()) {
                SetDefaultTitle();
                doc_->OnNewDocument();
            } else {
                doc_->SetModifiedFlag(wasModified);
            }
            return nullptr;
        }
        // Also retitles from the file name and adds the path to the recent files.
        doc_->SetPathName(*path);
    }
    frame_->InitialUpdateFrame(doc_.get(), makeVisible);
    return doc_.get();
}

bool SingleDocTemplate::SaveAllModified() {
    // True when no document has been made yet.
    return !doc_ || doc_->SaveModified();
}

void SingleDocTemplate::CloseAllDocuments() {
    if (doc_)
        doc_->OnCloseDocument();
    if (frame_)
        frame_->DestroyWindow();
}

}  // namespace fw
