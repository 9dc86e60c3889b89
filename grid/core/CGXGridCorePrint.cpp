// Printing in the grid core: the page rectangle less the margins and the forwarders to the print
// feature (slot 2), which paginates and prints the pages.
#include "framework/printing/Printing.h"
#include "grid/core/CGXGridCore.h"
#include "grid/core/CGXProperties.h"

#include <algorithm>

bool CGXGridCore::OnGridBeginPrinting(fw::DeviceContext* dc, fw::PrintInfo* info) {
    auto* f = GetPrintImp();
    return f && dc && info && f->OnGridBeginPrinting(this, dc, info);
}

void CGXGridCore::OnGridPrint(fw::DeviceContext* dc, fw::PrintInfo* info) {
    if (auto* f = GetPrintImp(); f && dc && info)
        f->OnGridPrint(this, dc, info);
}

void CGXGridCore::OnGridEndPrinting(fw::DeviceContext* dc, fw::PrintInfo* info) {
    if (auto* f = GetPrintImp(); f && dc && info)
        f->OnGridEndPrinting(this, dc, info);
}

void CGXGridCore::OnAdjustPrintRect(fw::DeviceContext*, fw::PrintInfo* info) {
    const CGXProperties* props = GetProperties();
    if (!info || !props)
        return;
    fw::Rect& r = info->drawRect;
    // Margins come from the profile and archives as they stand: worked out wide enough not to
    // overflow, a margin past the paper's edge stops there (cells placed beyond it would be
    // printed on no page), and margins wider than the paper leave an empty area, never an
    // inverted one.
    const fw::Rect page = r;
    auto within = [](long long v, int low, int high) {
        return static_cast<int>(std::clamp<long long>(v, low, std::max(low, high)));
    };
    r.left =
        within(static_cast<long long>(page.left) + props->m_nLeftMargin, page.left, page.right);
    r.top = within(static_cast<long long>(page.top) + props->m_nTopMargin, page.top, page.bottom);
    r.right =
        within(static_cast<long long>(page.right) - props->m_nRightMargin, r.left, page.right);
    r.bottom =
        within(static_cast<long long>(page.bottom) - props->m_nBottomMargin, r.top, page.bottom);
}

void CGXGridCore::OnPrintHeaderAndFooter(fw::DeviceContext* dc, fw::PrintInfo* info) {
    if (auto* f = GetPrintImp(); f && dc && info)
        f->PrintHeaderAndFooter(this, dc, info, GetDocument(), GetParam());
}
