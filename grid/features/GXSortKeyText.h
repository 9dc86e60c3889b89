// How the sort reads its key texts: the tests that decide a detected key's type, the conversions
// of numeric and date keys, and the comparison of text keys.
#pragma once

#include <QCollator>
#include <QString>

#include <string_view>
#include <vector>

// Only the characters "0123456789,.-e " and, after leading blanks, a minus sign (the last one)
// only at the first position.
bool GXIsSortNumberText(std::string_view text);

// A date, a time or both, as a date-time number (days since 30 December 1899, the time of day
// as the fraction). Dates are month/day/year (a two-digit year means 1930 to 2029) or
// year-month-day; times are hours:minutes[:seconds] with an optional AM or PM.
bool GXParseSortDateTime(std::string_view text, double& value);
// What a key text reads as a date: through the library's date-time component, in the user's
// locale ("31.01.1999" in a German one), and else as above.
bool GXParseKeyDateTime(std::string_view text, double& value);

// Key values of explicit numeric and date keys. A text that does not convert gives 0 (the
// numeric key reads the leading number of a text, as the cell store's conversions do) and the
// earliest date (below every date), so such rows always sort together.
double GXSortNumberValue(std::string_view text);
double GXSortDateValue(std::string_view text);

// Text order by the collation of the user's locale (the application's default QLocale):
// without regard to case unless the key is case-sensitive, where the lower-case letter comes
// first at the first place where only the case differs. -1, 0 or 1.
int GXCompareSortText(std::string_view a, std::string_view b, bool caseSensitive);

// The texts of one text key made ready for the many comparisons of a sort: each is converted
// once, and Compare orders two of them (by their place in the order added) as
// GXCompareSortText orders the texts they came from.
class GXSortTexts {
public:
    explicit GXSortTexts(bool caseSensitive);
    void Reserve(std::size_t count) { texts_.reserve(count); }
    void Add(std::string_view text);
    int Compare(std::size_t a, std::size_t b) const;
    // The same comparison of two texts already converted.
    int Compare(QStringView a, QStringView b) const;
    const QString& Text(std::size_t i) const { return texts_[i]; }
    std::size_t Size() const { return texts_.size(); }

private:
    QCollator collator_;
    std::vector<QString> texts_;
};
