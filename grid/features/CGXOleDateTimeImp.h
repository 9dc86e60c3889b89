// Dates and times through the automation date type (GXOleDateTime): texts in the user's locale,
// with its month names and designators, instead of the grid's own parser. Installed before the
// component without it, so that it is the one a grid uses.
#pragma once

#include "grid/core/CGXAbstractComponents.h"

class CGXOleDateTimeImp : public CGXAbstractDateTimeImp {
public:
    // The locale is read at every parse and format: nothing is kept to refresh.
    void RefreshSettings() override {}
    // The date type keeps its own order: 3, and the arguments are left alone.
    int GetDateFormatInfo(bool& fourDigitYear, std::string& separator) override;
    // No separator of its own: an empty text.
    std::string GetTimeSeparator(bool refresh) override;
    bool ParseDateTime(GXDateTimeRecord& record, std::string_view text) override;
    bool ParseDateTime(std::tm& time, std::string_view text) override;
    std::string FormatDateTime(const GXDateTimeRecord& record) override;
    std::string FormatTime(std::time_t time) override;
};

// Installs the date-time component unless one is installed already.
void InstallOleDateTimeImp();
