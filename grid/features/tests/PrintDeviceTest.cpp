// A grid's print device: its archive record byte by byte, loading that refuses what the bytes do
// not hold, comparing printers, the print dialog and the cached printer context.
#include "FeatureFixture.h"

#include "framework/base/CommandIds.h"
#include "framework/docview/Document.h"
#include "framework/docview/FrameWnd.h"
#include "framework/docview/View.h"
#include "framework/drawing/DeviceContext.h"
#include "framework/persist/Archive.h"
#include "framework/printing/PrinterSettings.h"
#include "framework/printing/Printing.h"
#include "grid/core/CGXGridView.h"
#include "grid/core/CGXPrintDevice.h"
#include "grid/core/GXLibraryState.h"

#include <QPrinter>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores the device into an empty byte vector through a storing archive, so the tests can compare
// the record byte by byte.
Bytes Store(CGXPrintDevice& device) {
    Bytes out;
    fw::Archive ar(fw::StoreTo{out});
    device.Serialize(ar);
    return out;
}

// Reads a record into an existing device; short or malformed bytes throw fw::ArchiveException out
// of here, and the test at 114 shows the device keeps its earlier printer when that happens.
void Load(CGXPrintDevice& device, const Bytes& bytes) {
    fw::Archive ar(fw::LoadFrom{bytes});
    device.Serialize(ar);
}

// Two calls with the same orientation give settings whose blocks compare equal, which lets 170 and
// 268 rebuild the expected landscape printer after the dialog.
fw::PrinterSettings PdfSettings(QPageLayout::Orientation orientation) {
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(GRID_FEATURES_BUILD_DIR "/print-device.pdf");
    printer.setPageOrientation(orientation);
    return fw::PrinterSettings::FromPrinter(printer);
}

// A print dialog that the user turns to landscape and then accepts or cancels, as `accept`
// says; it counts the times it was asked, and is taken away with this object.
struct LandscapeDialog {
    // The hook captures `this`, so the dialog works only while this object lives; the destructor
    // removes the hook again.
    LandscapeDialog() {
        fw::SetPrintDialogHook([this](QPrinter& printer, fw::PrintInfo&, QWidget*) {
            ++asked;
            printer.setPageOrientation(QPageLayout::Landscape);
            return accept;
        });
    }
    ~LandscapeDialog() { fw::SetPrintDialogHook(nullptr); }
    bool accept = false;
    int asked = 0;
};

class PrintDeviceTest : public FeatureFixture {
protected:
    // Resets the hook and the application's printer so that a dialog accepted in one test leaves
    // no printer behind for the next.
    void TearDown() override {
        fw::SetPrintDialogHook(nullptr);
        fw::AppPrinterSettings() = {};
        FeatureFixture::TearDown();
    }
};

TEST_F(PrintDeviceTest, ArchiveRecordIsVersionThenEachBlockWithItsSize) {
    CGXPrintDevice none;
    // Layout of the record: version 1 as two little-endian bytes, then each block as a four-byte
    // little-endian size followed by its bytes; with both blocks empty this is 2 + 4 + 4 = 10
    // bytes.
    EXPECT_EQ(Store(none), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    CGXPrintDevice loaded;
    // The device holds a printer before loading, so 74 shows that loading an empty record drops
    // that printer rather than keeping it.
    loaded.CreateDevice(Bytes{7}, Bytes{});
    Load(loaded, Store(none));
    EXPECT_TRUE(loaded.CompareBlocks({}, {})) << "loading an empty record leaves no printer";

    CGXPrintDevice device;
    device.CreateDevice(Bytes{1, 2, 3}, Bytes{9, 8});
    const Bytes record = Store(device);
    // Names of 3 bytes and mode of 2: {1,0} + {3,0,0,0} + 1,2,3 + {2,0,0,0} + 9,8 = 15 bytes.
    EXPECT_EQ(record, (Bytes{1, 0, 3, 0, 0, 0, 1, 2, 3, 2, 0, 0, 0, 9, 8}));
    CGXPrintDevice copy;
    Load(copy, record);
    EXPECT_TRUE(copy.CompareBlocks(Bytes{1, 2, 3}, Bytes{9, 8}));
}

TEST_F(PrintDeviceTest, LoadingRefusesOtherVersionsAndSizesBeyondTheBytes) {
    const Bytes good{1, 0, 3, 0, 0, 0, 1, 2, 3, 2, 0, 0, 0, 9, 8};
    // Every proper prefix of the 15-byte record must be refused, the empty one included.
    for (std::size_t n = 0; n < good.size(); ++n) {
        CGXPrintDevice device;
        EXPECT_THROW(Load(device, Bytes(good.begin(), good.begin() + n)), fw::ArchiveException)
            << n << " bytes";
    }
    struct Case {
        const char* name;
        Bytes bytes;
        fw::ArchiveCause cause;
    };
    // The third case claims a names size of 0xFFFFFFFF with only two bytes left, and must end in
    // EndOfFile; the fourth has empty names but a mode of 5 bytes with one left.
    const Case cases[] = {
        {"version 2", {2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, fw::ArchiveCause::BadSchema},
        {"version 0", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, fw::ArchiveCause::BadSchema},
        {"names claim 4 GB", {1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}, fw::ArchiveCause::EndOfFile},
        {"mode claims more than is left",
         {1, 0, 0, 0, 0, 0, 5, 0, 0, 0, 1},
         fw::ArchiveCause::EndOfFile},
    };
    for (const Case& c : cases) {
        CGXPrintDevice device;
        // Gives each device a printer first so that 114 can check a refused load leaves it
        // untouched.
        device.CreateDevice(Bytes{4, 4}, Bytes{});
        try {
            Load(device, c.bytes);
            ADD_FAILURE() << c.name << ": loaded";
        } catch (const fw::ArchiveException& e) {
            EXPECT_EQ(e.cause, c.cause) << c.name;
        }
        EXPECT_TRUE(device.CompareBlocks(Bytes{4, 4}, {})) << c.name << ": printer kept";
    }
}

TEST_F(PrintDeviceTest, BlocksCompareBySizeAndBytesAndAMissingBlockEqualsOnlyAnEmptyOne) {
    CGXPrintDevice none;
    // A device without blocks equals only two empty blocks; any non-empty block makes it differ.
    EXPECT_TRUE(none.CompareBlocks({}, {}));
    EXPECT_FALSE(none.CompareBlocks(Bytes{1}, {}));
    EXPECT_FALSE(none.CompareBlocks({}, Bytes{1}));

    CGXPrintDevice device;
    device.CreateDevice(Bytes{1, 2, 3}, Bytes{});
    struct Case {
        Bytes names, mode;
        bool same;
    };
    // The mismatches cover a shorter prefix, a longer sequence, the same length with a different
    // last byte, and a mode block where the device has none.
    const Case cases[] = {
        {{1, 2, 3}, {}, true},  {{1, 2}, {}, false},     {{1, 2, 3, 4}, {}, false},
        {{1, 2, 4}, {}, false}, {{1, 2, 3}, {0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(device.CompareBlocks(c.names, c.mode), c.same);
        // CompareDevice takes pointers and an empty mode is passed as null; it must agree with
        // CompareBlocks in every case.
        EXPECT_EQ(device.CompareDevice(&c.names, c.mode.empty() ? nullptr : &c.mode), c.same);
    }
    GXGlobalBlock names, mode;
    // The device has a names block but an empty mode, so only names comes back filled.
    device.GetDefaultHandles(names, mode);
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, (Bytes{1, 2, 3}));
    EXPECT_FALSE(mode);
    none.GetDefaultHandles(names, mode);
    EXPECT_FALSE(names);
}

TEST_F(PrintDeviceTest, AssignmentCopiesTheBlocksAndSelfAssignmentChangesNothing) {
    CGXPrintDevice a;
    a.CreateDevice(Bytes{5, 6}, Bytes{7});
    // Assigns through a reference so that the assignment is made to itself.
    CGXPrintDevice& self = a;
    a = self;
    EXPECT_TRUE(a.CompareBlocks(Bytes{5, 6}, Bytes{7}));
    CGXPrintDevice b;
    b = a;
    // After `a` lets go of its blocks, `b` still holds the bytes, so assignment gave it blocks of
    // its own.
    a.FreeDevice();
    EXPECT_TRUE(b.CompareBlocks(Bytes{5, 6}, Bytes{7}));
    EXPECT_TRUE(a.CompareBlocks({}, {}));
}

TEST_F(PrintDeviceTest, CancellingThePrintDialogKeepsThePrinterAndOkTakesTheChosenOne) {
    const fw::PrinterSettings portrait = PdfSettings(QPageLayout::Portrait);
    CGXPrintDevice device;
    device.CreateDevice(portrait.NamesBlock(), portrait.ModeBlock());
    LandscapeDialog dialog;
    // The dialog returns 2 when cancelled, 1 on OK, and 0 for a null device; `asked` staying at 2
    // (173) shows the dialog never opens in the null case.
    EXPECT_EQ(device.m_pFeature->DoPrintDialog(&device), 2);
    EXPECT_TRUE(device.CompareBlocks(portrait.NamesBlock(), portrait.ModeBlock()));
    dialog.accept = true;
    EXPECT_EQ(device.m_pFeature->DoPrintDialog(&device), 1);
    const fw::PrinterSettings landscape = PdfSettings(QPageLayout::Landscape);
    EXPECT_TRUE(device.CompareBlocks(landscape.NamesBlock(), landscape.ModeBlock()));
    // Accepting the dialog also sets the application's printer; TearDown resets it.
    EXPECT_EQ(fw::AppPrinterSettings(), landscape) << "the dialog's printer is the application's";
    EXPECT_EQ(device.m_pFeature->DoPrintDialog(nullptr), 0);
    EXPECT_EQ(dialog.asked, 2);
}

// A device without a printer asks the dialog once for one; the context is then cached, and after
// ResetPrinterDC it is made again from the printer the device kept.
TEST_F(PrintDeviceTest, ThePrinterContextIsMadeOnceAndAskedForThroughTheDialogOnlyWithoutPrinter) {
    int asked = 0;
    fw::SetPrintDialogHook([&](QPrinter& printer, fw::PrintInfo&, QWidget*) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(GRID_FEATURES_BUILD_DIR "/print-device.pdf");
        return true;
    });
    CGXPrintDevice device;
    fw::DeviceContext* dc = device.GetPrinterDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(dc->IsPrinting());
    EXPECT_EQ(device.GetPrinterDC(), dc);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(device.CompareBlocks({}, {}));
    device.ResetPrinterDC();
    EXPECT_NE(device.GetPrinterDC(), nullptr);
    EXPECT_EQ(asked, 1) << "the device keeps the printer it was given";
}

// The context prints on the device's printer as the user set it up: a landscape device gives a
// page wider than it is high, a portrait one the other way round.
TEST_F(PrintDeviceTest, ThePrinterContextCarriesTheDevicesSettings) {
    // This hook refuses and counts its calls; a device given blocks must never open the dialog.
    int asked = 0;
    fw::SetPrintDialogHook([&](QPrinter&, fw::PrintInfo&, QWidget*) {
        ++asked;
        return false;
    });
    for (QPageLayout::Orientation orientation : {QPageLayout::Landscape, QPageLayout::Portrait}) {
        const fw::PrinterSettings settings = PdfSettings(orientation);
        CGXPrintDevice device;
        device.CreateDevice(settings.NamesBlock(), settings.ModeBlock());
        fw::DeviceContext* dc = device.GetPrinterDC();
        ASSERT_NE(dc, nullptr);
        // HORZRES and VERTRES are the printable size in device units; a landscape page must be
        // wider than it is high.
        const int wide = dc->GetDeviceCaps(fw::HORZRES), high = dc->GetDeviceCaps(fw::VERTRES);
        ASSERT_GT(wide, 0);
        ASSERT_GT(high, 0);
        EXPECT_EQ(wide > high, orientation == QPageLayout::Landscape) << wide << " x " << high;
    }
    EXPECT_EQ(asked, 0) << "a device with a printer does not ask for one";
}

TEST_F(PrintDeviceTest, WithoutTheComponentEveryOperationDoesNothing) {
    // The implementation pointer is cleared only while the device is constructed and restored at
    // once, so only this device is built without the component.
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    CGXAbstractPrintDeviceImp* installed = state.m_pPrintDeviceImp;
    state.m_pPrintDeviceImp = nullptr;
    CGXPrintDevice device;
    state.m_pPrintDeviceImp = installed;
    device.CreateDevice(Bytes{1}, Bytes{2});
    // Without the component, CreateDevice keeps nothing, even the empty comparison is false, there
    // is no context, and storing writes the empty record.
    EXPECT_FALSE(device.CompareBlocks({}, {}));
    EXPECT_EQ(device.GetPrinterDC(), nullptr);
    EXPECT_EQ(Store(device), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(PrintDeviceTest, CopyingAParameterObjectCopiesItsPrintDevice) {
    auto device = std::make_unique<CGXPrintDevice>();
    device->CreateDevice(Bytes{3, 1}, Bytes{4});
    // The unique_ptr lets go of the device so that only the parameter object holds it.
    Param().SetPrintDevice(device.release(), true);
    CGXGridParam copy;
    copy = Param();
    ASSERT_NE(copy.GetPrintDevice(), nullptr);
    // The copy holds a separate device with the same blocks, not the original pointer.
    EXPECT_NE(copy.GetPrintDevice(), Param().GetPrintDevice());
    EXPECT_TRUE(copy.GetPrintDevice()->CompareBlocks(Bytes{3, 1}, Bytes{4}));
}

// Print setup through the grid view's command: cancelling the dialog keeps the printer the
// view's device had, whatever was changed in the dialog; OK takes the dialog's choice.
TEST(PrintDeviceViewTest, CancellingPrintSetupKeepsTheViewsPrinter) {
    // Not a fixture test, so it restarts the library with the features itself and terminates it
    // again at 271.
    GXTerminateLibrary();
    GXInitWithFeatures();
    {
        fw::Document doc;
        auto frame = std::make_unique<fw::FrameWnd>();
        ASSERT_TRUE(frame->LoadFrame("Grid", fw::WS_OVERLAPPEDWINDOW));
        auto* view = static_cast<CGXGridView*>(frame->SetView(std::make_unique<CGXGridView>()));
        view->SetDocument(&doc);
        frame->InitialUpdateFrame(&doc, true);
        CGXPrintDevice* device = view->GetPrintDevice();
        ASSERT_NE(device, nullptr);
        const fw::PrinterSettings portrait = PdfSettings(QPageLayout::Portrait);
        device->CreateDevice(portrait.NamesBlock(), portrait.ModeBlock());

        LandscapeDialog dialog;
        // The print setup command goes through the frame to the view, with the dialog cancelling
        // the first time.
        EXPECT_TRUE(frame->ExecuteCommand(fw::ID_FILE_PRINT_SETUP));
        EXPECT_EQ(dialog.asked, 1);
        EXPECT_TRUE(device->CompareBlocks(portrait.NamesBlock(), portrait.ModeBlock()))
            << "cancelled: the printer is kept";

        dialog.accept = true;
        EXPECT_TRUE(frame->ExecuteCommand(fw::ID_FILE_PRINT_SETUP));
        EXPECT_EQ(dialog.asked, 2);
        const fw::PrinterSettings landscape = PdfSettings(QPageLayout::Landscape);
        EXPECT_TRUE(device->CompareBlocks(landscape.NamesBlock(), landscape.ModeBlock()));
        // This test has no TearDown, so it clears the application's printer itself.
        fw::AppPrinterSettings() = {};
    }
    GXTerminateLibrary();
}

}  // namespace
