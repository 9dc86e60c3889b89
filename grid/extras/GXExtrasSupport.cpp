/*
 * Implements the helpers the stand-alone controls share: a counted warning beep, lazy entry of
 * their default texts into the string table, the work area of a screen, packing an image into a
 * bottom-up 24-bit device-independent bitmap, and one-time registration of the button pictures.
 * Texts and pictures each sit behind a once_flag, so only the first call fills in entries, and any
 * entry a program already set is kept. GXRegisterExtrasBitmaps relies on GXPackDIB to produce the
 * byte form the bitmap registry takes.
 */
#include "grid/extras/GXExtrasSupport.h"

#include "framework/persist/StringTable.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <atomic>
#include <mutex>

namespace {

// Atomic, so beeps from any thread are counted without a lock.
std::atomic<unsigned> beeps{0};

constexpr fw::StringEntry kTexts[] = {
    {20124, "Enter"},
    {20125, "Error "},
    {20132, "Dao object preview control"},
    {20134, "The binary data is not valid."},
    {20203, "The copy operation failed"},
    {20204, "The cut operation failed"},
    {20206, "You have already spawned a viewer. Please use this for editing"},
    {20207, "Failed to invoke insert object dialog."},
    {20208, "not supported"},
};

void AddTextsOnce() {
    static std::once_flag once;
    // call_once runs the fill one time even when several threads make the first call together.
    std::call_once(once, [] {
        for (const fw::StringEntry& e : kTexts)
            if (!fw::FindString(e.id))
                fw::SetString(e.id, e.text);
    });
}

}  // namespace

void GXExtrasBeep() {
    ++beeps;
    QApplication::beep();
}

unsigned GXExtrasBeepCount() {
    return beeps.load();
}

std::string GXExtrasText(unsigned id) {
    // Filling before the lookup means the first GXExtrasText call of any id enters all the
    // defaults.
    AddTextsOnce();
    return fw::LoadString(id);
}

fw::Rect GXWorkAreaAt(fw::Point p) {
    QScreen* screen = QGuiApplication::screenAt(QPoint(p.x, p.y));
    // screenAt gives null for a point outside every screen, so the primary screen is used instead.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {0, 0, 1 << 15, 1 << 15};
    const QRect a = screen->availableGeometry();
    // Qt gives left, top, width and height; the result uses exclusive right and bottom, so a 1920
    // by 1040 area at 0,0 gives right 1920 and bottom 1040.
    return {a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
}

#include "grid/core/GXBitmapResources.h"

#include <QImage>

std::vector<std::uint8_t> GXPackDIB(const QImage& source) {
    // Converting to RGB32 lets pixel() be read the same way whatever the source format; alpha is
    // dropped.
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    const int w = img.width();
    const int h = img.height();
    // Each row takes 3 bytes per pixel rounded up to a multiple of 4: width 7 gives 21, padded to
    // 24; width 9 gives 27, padded to 28.
    const int stride = (w * 3 + 3) & ~3;
    // A 40-byte info header, then h rows; zero-filled, so row padding and the header fields not
    // written below stay zero.
    std::vector<std::uint8_t> out(
        40 + static_cast<std::size_t>(stride) * static_cast<std::size_t>(h), 0);
    // Writes v little-endian, lowest byte first.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, static_cast<std::uint32_t>(w));
    // A positive height marks the rows as stored bottom-up.
    put32(8, static_cast<std::uint32_t>(h));
    out[12] = 1;   // planes
    out[14] = 24;  // bits per pixel
    for (int y = 0; y < h; ++y) {
        // Image row y is stored as row h-1-y, so the top line of the picture comes last in the
        // buffer.
        std::size_t row =
            40 + static_cast<std::size_t>(stride) * static_cast<std::size_t>(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const QRgb p = img.pixel(x, y);
            // Each pixel is stored blue, green, red.
            out[row++] = static_cast<std::uint8_t>(qBlue(p));
            out[row++] = static_cast<std::uint8_t>(qGreen(p));
            out[row++] = static_cast<std::uint8_t>(qRed(p));
        }
    }
    return out;
}

namespace {

// Pictures drawn on the light grey that bitmap loading turns into the button face.
QImage DropArrowPicture() {
    QImage img(7, 4, QImage::Format_RGB32);
    img.fill(qRgb(192, 192, 192));
    for (int row = 0; row < 4; ++row)
        for (int x = row; x < 7 - row; ++x) img.setPixel(x, row, qRgb(0, 0, 0));
    return img;
}

QImage CalculatorPicture() {
    QImage img(9, 11, QImage::Format_RGB32);
    img.fill(qRgb(192, 192, 192));
    const QRgb ink = qRgb(0, 0, 0);
    // A one-pixel black frame around the 9 by 11 picture, a display bar on row 2 from x 2 to 6,
    // and key dots at x 2, 4 and 6 on rows 5 and 8.
    for (int x = 0; x < 9; ++x) {
        img.setPixel(x, 0, ink);
        img.setPixel(x, 10, ink);
    }
    for (int y = 0; y < 11; ++y) {
        img.setPixel(0, y, ink);
        img.setPixel(8, y, ink);
    }
    for (int x = 2; x <= 6; ++x) img.setPixel(x, 2, ink);
    for (int ky = 5; ky <= 8; ky += 3)
        for (int kx = 2; kx <= 6; kx += 2) img.setPixel(kx, ky, ink);
    return img;
}

}  // namespace

void GXRegisterExtrasBitmaps() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The calculator is known by its name and by its id (20036), the one the currency
        // cell sets.
        const std::pair<GXResourceName, QImage> pictures[] = {
            {GXResourceName::Named("GXBDROPARROW"), DropArrowPicture()},
            {GXResourceName::Named("GXBCALCBTN"), CalculatorPicture()},
            {GXResourceName::Id(kGXCalculatorBitmapId), CalculatorPicture()},
        };
        for (const auto& [name, image] : pictures) {
            // A picture GXLoadDIBResource already finds under this name is left as it is.
            if (!GXLoadDIBResource(name))
                GXRegisterBitmapResource(name, GXPackDIB(image));
        }
    });
}
