// A brush as monochrome output (black-and-white printing, one-bit bitmaps) shows it: black on
// white for a brush of system colours or a solid one (a solid one is then plain white), white
// on black for any other.
#pragma once

#include "grid/core/CGXBrush.h"

CGXBrush GXMonochromeBrush(const CGXBrush& brush);
