// The date-time control for an owner that places the gadgets itself: its own layout does
// nothing, so sizes and fonts leave the gadgets where the owner put them.
#pragma once

#include "grid/extras/CGXBDateTimeCtrl.h"

class CGXCaptiveDateTimeCtrl : public CGXBDateTimeCtrl {
    Q_OBJECT

public:
    void LayoutGadgets() override {}
};
