// A date and time read and written the way the system's automation date type does it: texts in
// the user's locale (its date order, month names, time separator and morning and afternoon
// designators; American conventions when the locale is the plain C locale), years of two digits
// below 30 in the 2000s and the others in the 1900s, a time without a date on 30 December 1899.
#pragma once

#include <string>
#include <string_view>

class GXOleDateTime {
public:
    enum Status { valid = 0, invalid = 1 };

    // Reads a date, a time, or both; on failure the status is invalid and the fields are kept.
    bool ParseDateTime(std::string_view text, unsigned flags = 0);
    bool SetDateTime(int year, int month, int day, int hour, int minute, int second);
    // "%x" the short date, "%X" the time, "%c" both; any other text is copied.
    std::string Format(std::string_view format) const;

    Status GetStatus() const { return status_; }
    int GetYear() const { return year_; }
    int GetMonth() const { return month_; }
    int GetDay() const { return day_; }
    int GetHour() const { return hour_; }
    int GetMinute() const { return minute_; }
    int GetSecond() const { return second_; }

private:
    Status status_ = valid;
    int year_ = 1899, month_ = 12, day_ = 30, hour_ = 0, minute_ = 0, second_ = 0;
};
