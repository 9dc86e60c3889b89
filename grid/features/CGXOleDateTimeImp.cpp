/*
 * Date-time component that delegates parsing and formatting to GXOleDateTime and copies the
 * results field by field into a GXDateTimeRecord or a std::tm. Its installer registers it in the
 * library state unless a component is there already.
 */
#include "grid/features/CGXOleDateTimeImp.h"

#include "grid/core/GXLibraryState.h"
#include "grid/features/GXOleDateTime.h"

int CGXOleDateTimeImp::GetDateFormatInfo(bool&, std::string&) {
    return 3;
}

std::string CGXOleDateTimeImp::GetTimeSeparator(bool) {
    return {};
}

bool CGXOleDateTimeImp::ParseDateTime(GXDateTimeRecord& record, std::string_view text) {
    record = {};
    GXOleDateTime date;
    // A text the date type rejects fails and leaves the record zeroed.
    if (!date.ParseDateTime(text, 0))
        return false;
    record.year = static_cast<std::uint16_t>(date.GetYear());
    record.month = static_cast<std::uint16_t>(date.GetMonth());
    record.day = static_cast<std::uint16_t>(date.GetDay());
    record.hour = static_cast<std::uint16_t>(date.GetHour());
    record.minute = static_cast<std::uint16_t>(date.GetMinute());
    record.second = static_cast<std::uint16_t>(date.GetSecond());
    return true;
}

bool CGXOleDateTimeImp::ParseDateTime(std::tm& time, std::string_view text) {
    GXOleDateTime date;
    if (!date.ParseDateTime(text, 0))
        return false;
    time = {};
    // std::tm counts years from 1900 and months from zero, so 5 January 2012 gives tm_year 112 and
    // tm_mon 0.
    time.tm_year = date.GetYear() - 1900;
    time.tm_mon = date.GetMonth() - 1;
    time.tm_mday = date.GetDay();
    time.tm_hour = date.GetHour();
    time.tm_min = date.GetMinute();
    time.tm_sec = date.GetSecond();
    return true;
}

std::string CGXOleDateTimeImp::FormatDateTime(const GXDateTimeRecord& r) {
    GXOleDateTime date;
    // A record without a month is a time alone: the date type's day zero carries it.
    if (!(r.month == 0 ? date.SetDateTime(1899, 12, 30, r.hour, r.minute, r.second)
                       : date.SetDateTime(r.year, r.month, r.day, r.hour, r.minute, r.second)))
        return {};
    const bool hasTime = r.hour != 0 || r.minute != 0 || r.second != 0;
    // The pattern follows the content: a date with a time uses %c, a time alone uses %X, so only
    // the time is shown, and any record with a zero time uses %x.
    return date.Format(!hasTime ? "%x" : r.month != 0 ? "%c" : "%X");
}

std::string CGXOleDateTimeImp::FormatTime(std::time_t time) {
    std::tm local{};
    if (!localtime_r(&time, &local))
        return {};
    GXOleDateTime date;
    // The local time is carried into the date type so that it is formatted like the other texts; a
    // conversion it refuses gives an empty text.
    if (!date.SetDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, local.tm_sec))
        return {};
    const bool midnight = local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0;
    return date.Format(midnight ? "%x" : "%c");
}

void InstallOleDateTimeImp() {
    GX_LIBRARY_STATE& state = GXGetLibraryState();
    // The first component installed stays; the library state owns it.
    if (state.m_pDateTimeImp)
        return;
    state.m_pDateTimeImp = state.AddOwnedObject(std::make_unique<CGXOleDateTimeImp>());
}
