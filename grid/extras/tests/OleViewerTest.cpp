// The OLE viewer: what it opens, what it refuses, and its client site's reference counting.
#include "grid/extras/CGXOleViewer.h"
#include "grid/extras/tests/ExtrasTestSupport.h"

#include "framework/dialogs/MessageBox.h"
#include "framework/persist/Archive.h"

#include <gtest/gtest.h>

namespace {

// Encodes a stored object with a three-byte object stream; the tests open these bytes whole or cut
// them short.
std::vector<std::uint8_t> StoredObject(const std::string& name, const std::string& progId) {
    GXOleStoredObject o;
    o.userTypeName = name;
    o.progId = progId;
    o.objectStream = {1, 2, 3};
    return GXEncodeOleObject(o);
}

// Sends every message box into boxes and answers it with its default, so a test can count and read
// the messages without a dialog appearing. TearDown puts the earlier hook back.
class OleViewerTest : public ::testing::Test {
protected:
    std::vector<std::string> boxes;
    fw::MessageBoxHook old;
    void SetUp() override {
        old = fw::SetMessageBoxHook([this](const fw::MessageBoxRequest& r) -> std::optional<int> {
            boxes.push_back(r.text);
            return r.DefaultAnswer();
        });
    }
    void TearDown() override { fw::SetMessageBoxHook(old); }
};

TEST_F(OleViewerTest, ShowsTheClassNameAndNotSupported) {
    CGXGenericViewerImpl viewer;
    const GXVariant data = GXVariant::FromBytes(StoredObject("Bitmap Image", "Paint.Picture"));
    EXPECT_TRUE(CGXGenericViewerImpl::HoldsObject(data));
    // Valid bytes open at once, and the window line is the program id followed by "not supported".
    ASSERT_EQ(viewer.Open(data, nullptr), CGXOleViewer::OpenResult::kOpened);
    ASSERT_NE(viewer.Window(), nullptr);
    EXPECT_EQ(viewer.Window()->Line(), "Paint.Picture: not supported");
    EXPECT_TRUE(boxes.empty());
    viewer.Window()->UpdateWindow();
    ASSERT_TRUE(extras_test::SaveShot(viewer.Window()->BackingImage().copy(), "oleviewer"));
    // A second request shows 20206 and keeps the one viewer.
    EXPECT_EQ(viewer.Open(data, nullptr), CGXOleViewer::OpenResult::kAlreadyOpen);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "You have already spawned a viewer. Please use this for editing");
    EXPECT_TRUE(viewer.CanCopy() && viewer.CanCut());  // the open object's bytes
    // Once Close drops the open object, no bytes remain to copy or cut.
    viewer.Close();
    EXPECT_FALSE(viewer.CanCopy() || viewer.CanCut());
    EXPECT_FALSE(viewer.IsOpen());
}

TEST_F(OleViewerTest, EmptyNullAndInvalidData) {
    CGXGenericViewerImpl viewer;
    // An empty variant is not reported as bad data: it gives kNoObject and shows no box.
    EXPECT_EQ(viewer.Open(GXVariant(), nullptr), CGXOleViewer::OpenResult::kNoObject);
    EXPECT_FALSE(CGXGenericViewerImpl::HoldsObject(GXVariant()));
    EXPECT_TRUE(boxes.empty());
    const std::vector<GXVariant> invalid = {
        GXVariant::FromText("not bytes"),
        GXVariant::FromBytes(std::vector<std::uint8_t>{0x16, 0x1C, 0, 0}),  // not the signature
        GXVariant::FromBytes([] {
            auto b = StoredObject("x", "Cls");
            b.resize(24);  // cut inside the program id
            return b;
        }()),
    };
    for (const GXVariant& v : invalid) {
        // Clearing boxes for each case makes the count of one refer to that case alone. Text, a
        // wrong signature and truncated bytes each give kInvalidData.
        boxes.clear();
        EXPECT_EQ(viewer.Open(v, nullptr), CGXOleViewer::OpenResult::kInvalidData);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "The binary data is not valid.");
        EXPECT_FALSE(viewer.IsOpen());
    }
}

TEST(OleClientSite, ReleaseAnswersZeroAfterFreeingItself) {
    const unsigned before = CGXClientSite::destroyed;
    auto* site = new CGXClientSite(nullptr);
    EXPECT_EQ(site->QueryInterface("IOleClientSite"), site);
    EXPECT_EQ(site->QueryInterface("IStorage"), nullptr);
    // AddRef answering 3 means two references were already held, after construction and the
    // successful QueryInterface. Only the third Release, which reaches zero, raises the destroyed
    // counter.
    EXPECT_EQ(site->AddRef(), 3u);
    EXPECT_EQ(site->Release(), 2u);
    EXPECT_EQ(site->Release(), 1u);
    EXPECT_EQ(CGXClientSite::destroyed, before);
    EXPECT_EQ(site->Release(), 0u);
    EXPECT_EQ(CGXClientSite::destroyed, before + 1);

    const unsigned sinks = CGXAdviseSink::destroyed;
    CGXGenericViewerImpl viewer;
    {
        // A temporary hook answers any box with its default so the open cannot block. The earlier
        // hook is restored before the checks.
        auto old = fw::SetMessageBoxHook(
            [](const fw::MessageBoxRequest& r) -> std::optional<int> { return r.DefaultAnswer(); });
        ASSERT_EQ(viewer.Open(GXVariant::FromBytes(StoredObject("", "Pkg")), nullptr),
                  CGXOleViewer::OpenResult::kOpened);
        fw::SetMessageBoxHook(old);
    }
    // Opening creates an advise sink, so closing the viewer raises the sink counter by exactly
    // one.
    viewer.Close();  // the viewer lets go of its site and sink: both free themselves
    EXPECT_EQ(CGXAdviseSink::destroyed, sinks + 1);
    CGXViewerManager manager;
    // GetViewer creates a viewer the first time a key is asked for and returns that same viewer
    // afterwards. The two keys 3 and 4 therefore give a count of 2.
    EXPECT_EQ(&manager.GetViewer(3), &manager.GetViewer(3));
    EXPECT_NE(&manager.GetViewer(3), &manager.GetViewer(4));
    EXPECT_EQ(manager.GetCount(), 2u);
}

// No insert-object dialog can be invoked here: the request says so.
TEST_F(OleViewerTest, InsertingANewObjectSaysTheDialogCannotBeInvoked) {
    CGXGenericViewerImpl viewer;
    // With no parent, InsertNew fails, shows exactly one box and leaves the viewer closed.
    EXPECT_FALSE(viewer.InsertNew(nullptr));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Failed to invoke insert object dialog.");
    EXPECT_FALSE(viewer.IsOpen());
}

TEST(OleManagers, InterfacesAreReleasedWhenReplacedRemovedOrLeft) {
    const unsigned sites = CGXClientSite::destroyed;
    const unsigned sinks = CGXAdviseSink::destroyed;
    {
        CGXInterfaceManager m;
        auto* first = new CGXClientSite(nullptr);
        // Storing under a name that is already held releases the earlier pointer once.
        m.Store("IOleClientSite", first);
        first->AddRef();                                        // someone else holds it too
        m.Store("IOleClientSite", new CGXClientSite(nullptr));  // releases the manager's one
        EXPECT_EQ(CGXClientSite::destroyed, sites);
        // The extra AddRef kept first alive past its replacement, so its own Release is the one
        // that frees it.
        EXPECT_EQ(first->Release(), 0u);
        EXPECT_EQ(CGXClientSite::destroyed, sites + 1);
        m.Store("IAdviseSink", new CGXAdviseSink(nullptr));
        EXPECT_EQ(m.GetCount(), 2u);
        // Remove releases the sink. The manager's destructor at the end of the block releases the
        // site and sink it still holds, which brings the totals to two of each.
        m.Remove("IAdviseSink");
        EXPECT_EQ(CGXAdviseSink::destroyed, sinks + 1);
        m.Store("IAdviseSink", new CGXAdviseSink(nullptr));
    }
    EXPECT_EQ(CGXClientSite::destroyed, sites + 2);
    EXPECT_EQ(CGXAdviseSink::destroyed, sinks + 2);

    CGXHandleManager handles;
    const std::uint8_t bytes[] = {1, 2, 3};
    // Alloc answers a block as large as its input, and each call adds one entry until FreeAll
    // empties the manager.
    EXPECT_EQ(handles.Alloc(bytes).size(), 3u);
    handles.Alloc(bytes);
    EXPECT_EQ(handles.GetCount(), 2u);
    handles.FreeAll();
    EXPECT_EQ(handles.GetCount(), 0u);
}

TEST(OleManagers, ViewerManagerArchivesItsKeys) {
    CGXViewerManager stored;
    stored.GetViewer(7);
    // 0xFFFFFFFF checks that the largest key survives the round trip.
    stored.GetViewer(0xFFFFFFFF);
    std::vector<std::uint8_t> bytes;
    {
        fw::Archive ar(fw::StoreTo{bytes});
        stored.Serialize(ar);
    }
    // A count, then the keys in order, little-endian.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{2, 0, 0, 0, 7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    CGXViewerManager loaded;
    // Key 1 exists before loading but not after it. Loading therefore replaces the entries and
    // does not merge with them.
    loaded.GetViewer(1);
    fw::Archive ar(fw::LoadFrom{bytes});
    loaded.Serialize(ar);
    EXPECT_EQ(loaded.GetCount(), 2u);
    EXPECT_NE(loaded.Lookup(7), nullptr);
    EXPECT_EQ(loaded.Lookup(1), nullptr);
}

}  // namespace
