/*
 * Connects the framework's document to the editor's configuration document. The nested Data class
 * is the CTessalyDoc the document owns and forwards every change of its modified flag to the
 * framework, so both flags agree. New, open and save delegate to it and clear the flag after
 * success, and saving over a read-only file first asks the user.
 */
#include "editor/ui/TessalyDocument.h"

#include "editor/document/EditorStrings.h"
#include "editor/ui/TessalyResources.h"
#include "framework/app/Application.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/docview/FrameWnd.h"
#include "framework/persist/StringTable.h"

namespace tessaly {

// The configuration, telling the framework's document of every change of its flag.
class CTessalyDocument::Data : public CTessalyDoc {
public:
    explicit Data(CTessalyDocument& owner) : owner_(owner) {}
    // With an empty folder the first constructor is used, so CTessalyDoc keeps its own default.
    Data(CTessalyDocument& owner, std::filesystem::path dataDir)
        : CTessalyDoc(std::move(dataDir)), owner_(owner) {}
    void SetModifiedFlag(bool modified = true) override {
        CTessalyDoc::SetModifiedFlag(modified);
        owner_.fw::Document::SetModifiedFlag(modified);
    }

private:
    CTessalyDocument& owner_;
};

CTessalyDocument::CTessalyDocument(std::filesystem::path dataDir)
    : doc_(dataDir.empty() ? std::make_unique<Data>(*this)
                           : std::make_unique<Data>(*this, std::move(dataDir))) {
    data_ = doc_.get();
}

CTessalyDocument::~CTessalyDocument() = default;

bool CTessalyDocument::OnNewDocument() {
    if (!doc_->OnNewDocument())
        return false;
    // A new document has no file path.
    ClearPathName();
    doc_->SetModifiedFlag(false);
    return true;
}

bool CTessalyDocument::OnOpenDocument(const std::string& path) {
    if (!doc_->OnOpenDocument(path))
        return false;
    doc_->SetModifiedFlag(false);
    return true;
}

bool CTessalyDocument::OnSaveDocument(const std::string& path) {
    // A save puts a new file in the old one's place, which the folder allows whatever the
    // file's own mode: the user says whether a file marked read-only is to be replaced.
    const bool readOnly = xmldom::IsReadOnlyFile(path);
    // No is the default button and any answer but Yes cancels; Replace is passed only after the
    // user agreed.
    if (readOnly &&
        fw::AppMessageBox(FormatText(fw::LoadString(IDS_REPLACE_READ_ONLY).c_str(), path.c_str()),
                          fw::MB_YESNO | fw::MB_ICONWARNING | fw::MB_DEFBUTTON2) != fw::IDYES)
        return false;
    if (!doc_->OnSaveDocument(
            path, readOnly ? xmldom::ReadOnlyFile::Replace : xmldom::ReadOnlyFile::Refuse))
        return false;
    doc_->SetModifiedFlag(false);
    return true;
}

bool CTessalyDocument::SaveModified() {
    // The framework's flag is refreshed from the configuration before the framework decides
    // whether to ask about saving.
    fw::Document::SetModifiedFlag(doc_->IsModified());
    return fw::Document::SaveModified();
}

CTessalyDocument* ActiveTessalyDocument() {
    fw::Application* app = fw::GetApp();
    auto* frame = app ? dynamic_cast<fw::FrameWnd*>(app->GetMainWnd()) : nullptr;
    // Null when there is no application, the main window is not a frame, or its active document is
    // of another class.
    return frame ? dynamic_cast<CTessalyDocument*>(frame->GetActiveDocument()) : nullptr;
}

}  // namespace tessaly
