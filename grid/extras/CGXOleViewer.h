// The viewer of an OLE object stored in a cell (user attribute 52794, a byte-array variant in
// the database OLE-object form of GXOleObjectCodec). OLE servers have no Linux counterpart: the
// viewer reads and checks the stored object and shows its class name with "not supported" in
// place of the object; running, editing in a server and inserting a new object cannot be done
// (the insert request answers "Failed to invoke insert object dialog.", 20207). What can be done
// is done with the stored bytes: copy, cut and paste them through the program's clipboard (the
// private format "GX OLE Object"), and store them back into the cell. Bad data is refused with
// "The binary data is not valid." (20134). User-interface thread.
#pragma once

#include "grid/controls/GXVariant.h"
#include "grid/core/GXTypes.h"
#include "grid/extras/GXOleObjectCodec.h"

#include "framework/window/Window.h"

#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CGXGenericViewerImpl;
class CGXGridCore;
namespace fw {
class Archive;
}

// The clipboard format that carries an object's stored bytes, and putting bytes there (the
// clipboard emptied first); FALSE when the clipboard cannot be had.
unsigned GXOleObjectClipboardFormat();
bool GXPutOleObjectOnClipboard(std::span<const std::uint8_t> bytes);

// An interface the viewer acquires, reference counted as COM counts: every AddRef or successful
// QueryInterface adds one, every Release takes one off; the object deletes itself at 0 (Release
// then answers 0).
class CGXUnknown {
public:
    virtual unsigned long AddRef() = 0;
    virtual unsigned long Release() = 0;

protected:
    virtual ~CGXUnknown() = default;
};

// The client site and advise sink the viewer hands an object.
class CGXClientSite : public CGXUnknown {
public:
    explicit CGXClientSite(CGXGenericViewerImpl* viewer) : viewer_(viewer) {}
    unsigned long AddRef() override { return ++refs_; }
    unsigned long Release() override;
    // Answers itself for the two interfaces it has ("IUnknown", "IOleClientSite"), adding one.
    CGXClientSite* QueryInterface(const std::string& iid);
    // The object asks to be saved: the viewer stores it back into its cell and closes. FALSE
    // when there was nothing to store.
    bool SaveObject();
    // The object asks to be shown: nothing to do, success.
    bool ShowObject() { return true; }
    // Called by the destructor, for tests.
    static inline unsigned destroyed = 0;

private:
    ~CGXClientSite() override { ++destroyed; }
    unsigned long refs_ = 1;
    CGXGenericViewerImpl* viewer_;
};

class CGXAdviseSink : public CGXUnknown {
public:
    explicit CGXAdviseSink(CGXGenericViewerImpl* viewer) : viewer_(viewer) {}
    unsigned long AddRef() override { return ++refs_; }
    unsigned long Release() override;
    CGXAdviseSink* QueryInterface(const std::string& iid);  // "IUnknown", "IAdviseSink"
    // The object closed: the viewer lets it go.
    void OnClose();
    static inline unsigned destroyed = 0;

private:
    ~CGXAdviseSink() override { ++destroyed; }
    unsigned long refs_ = 1;
    CGXGenericViewerImpl* viewer_;
};

// The interfaces a viewer holds, by interface name: storing one releases the one held under the
// same name, removing releases it, and the manager releases all it holds when it goes.
class CGXInterfaceManager {
public:
    CGXInterfaceManager() = default;
    ~CGXInterfaceManager();
    CGXInterfaceManager(const CGXInterfaceManager&) = delete;
    CGXInterfaceManager& operator=(const CGXInterfaceManager&) = delete;
    // Takes over the caller's reference.
    void Store(const std::string& iid, CGXUnknown* unknown);
    CGXUnknown* Get(const std::string& iid) const;
    void Remove(const std::string& iid);
    void RemoveAll();
    std::size_t GetCount() const { return held_.size(); }

private:
    std::map<std::string, CGXUnknown*> held_;
};

// The memory blocks a viewer allocates while it opens an object; all are freed with the manager
// (or by FreeAll), so no exit path leaks one.
class CGXHandleManager {
public:
    std::vector<std::uint8_t>& Alloc(std::span<const std::uint8_t> bytes);
    void FreeAll() { blocks_.clear(); }
    std::size_t GetCount() const { return blocks_.size(); }

private:
    std::vector<std::unique_ptr<std::vector<std::uint8_t>>> blocks_;
};

// A node kept by a node manager under a 32-bit key.
class CGXNode {
public:
    virtual ~CGXNode() = default;
    virtual void Serialize(fw::Archive&) {}
};

// Nodes by 32-bit key, made on first request by the derived manager. Archive form: a u32 count,
// then per node its u32 key and its own data, in key order.
class CGXNodeManager {
public:
    virtual ~CGXNodeManager() = default;
    CGXNode* Lookup(std::uint32_t key) const;
    CGXNode& GetNode(std::uint32_t key);
    void RemoveAll() { nodes_.clear(); }
    std::size_t GetCount() const { return nodes_.size(); }
    void Serialize(fw::Archive& ar);

protected:
    virtual std::unique_ptr<CGXNode> CreateNode(std::uint32_t key) = 0;

private:
    std::map<std::uint32_t, std::unique_ptr<CGXNode>> nodes_;
};

// The window that stands in for the object's server: the class name and "not supported".
class CGXOleViewerWnd : public fw::Window {
    Q_OBJECT

public:
    CGXOleViewerWnd(std::string title, std::string progId);
    const std::string& Line() const { return line_; }

protected:
    void OnPaint() override;

private:
    std::string title_;
    std::string line_;
};

class CGXOleViewer : public CGXNode {
public:
    enum class OpenResult { kNoObject, kInvalidData, kOpened, kAlreadyOpen };
    // Opens the cell's data; shows 20134 for data that is not a valid object.
    virtual OpenResult Open(const GXVariant& data, fw::Window* owner) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual bool CanCopy() const = 0;
    virtual bool CanCut() const = 0;
    virtual bool CanPaste() const = 0;
    virtual bool Copy() = 0;
    virtual bool Cut() = 0;
    virtual bool Paste() = 0;
    // Asks for a new object of the user's choice.
    virtual bool InsertNew(fw::Window* owner) = 0;
};

class CGXGenericViewerImpl : public CGXOleViewer {
public:
    CGXGenericViewerImpl();
    ~CGXGenericViewerImpl() override;
    // The cell the viewer stores its object back into.
    void SetCell(CGXGridCore* grid, ROWCOL row, ROWCOL col);
    OpenResult Open(const GXVariant& data, fw::Window* owner) override;
    void Close() override;
    bool IsOpen() const override { return window_ != nullptr; }
    // Whether the data holds an object at all (a byte array): what copy and cut take.
    static bool HoldsObject(const GXVariant& data);
    // The open object can be copied and cut; a paste needs an object on the clipboard.
    bool CanCopy() const override { return IsOpen(); }
    bool CanCut() const override { return IsOpen(); }
    bool CanPaste() const override;
    // The open object's stored bytes onto the clipboard; cut also takes it out of the cell and
    // closes. FALSE when nothing is open or the clipboard cannot be had.
    bool Copy() override;
    bool Cut() override;
    // The clipboard's object becomes the open object and the cell's; 20134 for bytes that are
    // not one.
    bool Paste() override;
    // No insert-object dialog exists here: says so (20207) and answers FALSE.
    bool InsertNew(fw::Window* owner) override;
    // Shows the object: the window that stands in for its server.
    void DoVerb(fw::Window* owner);
    // Stores the object's stored form back into the cell as its byte-array variant.
    bool SaveBack();
    // The object last opened and its window, for tests.
    const GXOleStoredObject& Object() const { return object_; }
    CGXOleViewerWnd* Window() const { return window_.get(); }
    CGXClientSite* ClientSite() const;
    const CGXInterfaceManager& Interfaces() const { return interfaces_; }
    // The object let go of its site and sink (the advise sink's OnClose).
    void ReleaseObject();

private:
    GXOleStoredObject object_;
    std::unique_ptr<CGXOleViewerWnd> window_;
    CGXInterfaceManager interfaces_;
    CGXHandleManager handles_;
    CGXGridCore* grid_ = nullptr;
    ROWCOL row_ = 0;
    ROWCOL col_ = 0;
};

// One viewer per key (the browsing grid's field number), made on first request.
class CGXViewerManager : public CGXNodeManager {
public:
    CGXGenericViewerImpl& GetViewer(std::uint32_t key) {
        return static_cast<CGXGenericViewerImpl&>(GetNode(key));
    }

protected:
    std::unique_ptr<CGXNode> CreateNode(std::uint32_t) override {
        return std::make_unique<CGXGenericViewerImpl>();
    }
};

// Stores a byte-array object into a cell (user attribute 52794); FALSE when the grid refuses.
bool GXStoreOleObject(CGXGridCore& grid, ROWCOL row, ROWCOL col, const GXVariant& object);
