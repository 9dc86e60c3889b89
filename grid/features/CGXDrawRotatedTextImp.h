// Text drawn at the orientation of the style's font, its turned box aligned in a rectangle.
#pragma once

#include "grid/core/CGXAbstractComponents.h"

class CGXDrawRotatedTextImp : public CGXAbstractDrawRotatedTextImp {
public:
    // The cell's form: all of the text, at the orientation of the style's font, clipped to the
    // rectangle.
    bool DrawRotatedText(fw::DeviceContext& dc, std::string_view text, const fw::Rect& rect,
                         const CGXStyle& style, unsigned format) override;
    // The whole form: the first `length` bytes of the text (-1: all of it), turned by
    // `orientation` tenths of a degree (the font selected must be turned the same), aligned in
    // `rect` by `format` and clipped to `clip` (null: the rectangle).
    virtual bool DrawRotatedText(fw::DeviceContext& dc, std::string_view text, int length,
                                 const fw::Rect& rect, unsigned format, int orientation,
                                 const fw::Rect* clip);
};

// Installs the rotated-text component unless one is installed already.
void InstallDrawRotatedTextImp();
