#include "sessions/CellModel.h"

#include <QDate>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sessions::model {

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsWholeNumber(const std::string& v) {
    if (v.empty())
        return false;
    const std::size_t digits = v[0] == '-' ? 1 : 0;
    return v.size() > digits && v.find_first_not_of("0123456789", digits) == std::string::npos;
}

bool IsNumber(const std::string& v, double& d) {
    if (v.empty())
        return false;
    char* end = nullptr;
    d = std::strtod(v.c_str(), &end);
    return end && *end == '\0' && std::isfinite(d);
}

int IndexOf(const std::vector<std::string>& list, const std::string& s) {
    const auto it = std::find(list.begin(), list.end(), s);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// UTF-8 code points of a text, each as its bytes.
std::vector<std::string> CodePoints(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}
std::size_t Utf16Units(const std::string& cp) {
    return cp.size() == 4 ? 2 : 1;
}

// The texts an edit limited to `max` characters may keep of `shown`: all of it when it fits,
// else its first `max` characters. A character is one code point however many bytes or UTF-16
// units it takes: never cut in half, never counted twice.
bool FitsLimit(unsigned max, const std::string& shown, const std::string& stored) {
    if (max == 0)
        return stored == shown;
    const std::vector<std::string> cps = CodePoints(shown);
    std::string kept;
    for (std::size_t i = 0; i < cps.size() && i < max; ++i) kept += cps[i];
    return stored == kept;
}

// A money amount as shown: the symbol, group separators, blanks and padding left out, a minus
// sign or parentheses for a negative amount. Nothing for a text that holds anything else.
std::optional<double> ParseAmount(const Cell& cell, const std::string& text) {
    std::string digits;
    bool negative = false, point = false;
    std::string rest = text;
    if (!cell.symbol.empty())
        for (std::size_t at; (at = rest.find(cell.symbol)) != std::string::npos;)
            rest.erase(at, cell.symbol.size());
    for (char c : rest) {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (c == '.' && !point) {
            point = true;
            digits += c;
        } else if (c == '-' || c == '(' || c == ')') {
            negative = negative || c != ')';
        } else if (c != ',' && c != ' ' && c != '*') {
            return std::nullopt;
        }
    }
    if (digits.empty() || digits == ".")
        return digits.empty() && !negative ? std::optional<double>() : 0.0;
    const double v = std::strtod(digits.c_str(), nullptr);
    return negative ? -v : v;
}

bool AmountText(const Cell& cell, const std::string& v) {
    const std::size_t point = v.find('.');
    if (!IsWholeNumber(v.substr(0, point)) && v.substr(0, point) != "-")
        return false;
    if (point == std::string::npos)
        return cell.fraction <= 0;
    const std::string frac = v.substr(point + 1);
    if (frac.find_first_not_of("0123456789") != std::string::npos)
        return false;
    return cell.fraction < 0 || static_cast<int>(frac.size()) == cell.fraction;
}

// The mask's display of a value: its characters at the input positions ("#"), a prompt "_"
// where none is left or the value holds a blank, literals as they stand.
std::string MaskDisplay(const std::string& mask, const std::string& value) {
    std::string out;
    std::size_t next = 0;
    for (char m : mask) {
        if (m != '#') {
            out += m;
            continue;
        }
        const char c = next < value.size() ? value[next] : ' ';
        ++next;
        out += c == ' ' ? '_' : c;
    }
    return out;
}
// The value of a mask's display: the characters at its input positions, blanks for prompts,
// trailing blanks trimmed; nothing when the text is not a display of the mask.
std::optional<std::string> MaskValue(const std::string& mask, const std::string& shown) {
    if (shown.empty())
        return std::string();
    if (shown.size() != mask.size())
        return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] != '#') {
            if (shown[i] != mask[i])
                return std::nullopt;
            continue;
        }
        out += shown[i] == '_' ? ' ' : shown[i];
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

int TabbedKey(const Cell& cell, const std::string& key) {
    return IndexOf(cell.choices, key);
}

// The line an edit's text names: the combo box windows take the first line whose text column
// begins with the text, without regard to case (the list box's own search); the other tabbed
// box takes a text column equal to it only.
int TabbedText(const Cell& cell, const std::string& shown) {
    if (!cell.tabbedBegins)
        return IndexOf(cell.texts, shown);
    const std::string t = Lower(shown);
    for (std::size_t i = 0; i < cell.texts.size(); ++i) {
        if (Lower(cell.texts[i]).compare(0, t.size(), t) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

int FindChoice(const std::vector<std::string>& lines, const std::string& text) {
    if (text.empty())
        return -1;
    const std::string t = Lower(text);
    int begins = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string l = Lower(lines[i]);
        if (l == t)
            return static_cast<int>(i);
        if (begins < 0 && l.compare(0, t.size(), t) == 0)
            begins = static_cast<int>(i);
    }
    return begins;
}

namespace {

// Whether the valid range of the cell refuses the text: its number as the C library reads it,
// but for an amount, whose range bounds the amount the cell would store (its shown text begins
// with the symbol).
bool OutsideValidRange(const Cell& cell, const std::string& shown) {
    if (shown.empty())
        return false;
    double v = std::atof(shown.c_str());
    if (cell.kind == Kind::Currency)
        if (const std::optional<double> amount = ParseAmount(cell, shown))
            v = *amount;
    return (cell.validLow && v < *cell.validLow) || (cell.validHigh && v > *cell.validHigh);
}

}  // namespace

bool StaysOpen(const Cell& cell, const std::string& shown) {
    switch (cell.kind) {
        // Controls that show no edit of their own: nothing of theirs is validated, but for
        // the valid range a paste brought them, which the grid checks against the text of a
        // control a click made active and changed (an active radio button's "0" is below 10).
        case Kind::CheckEx:
        case Kind::Radio:
            return OutsideValidRange(cell, shown);
        case Kind::Check:
        case Kind::CheckTri:
        case Kind::Progress:
        case Kind::Fixed:
            return false;
        default:
            break;
    }
    if (OutsideValidRange(cell, shown))
        return true;
    switch (cell.kind) {
        case Kind::Spin:
        case Kind::Ranged: {
            // The range check reads the text's number as the C library does: letters count 0.
            const double v = std::atof(shown.c_str());
            return !shown.empty() && (v < cell.low || v > cell.high);
        }
        case Kind::Tabbed:
            return !shown.empty() && TabbedText(cell, shown) < 0;
        // A combo that matches its text against its lines takes no text that names none.
        case Kind::TextFit:
        case Kind::DisplayChoice:
            return !shown.empty() && FindChoice(cell.choices, shown) < 0;
        default:
            return false;
    }
}

std::optional<bool> Stores(const Cell& cell, const std::string& shown, const std::string& stored) {
    switch (cell.kind) {
        case Kind::Text:
        case Kind::ComboWindow:
        case Kind::Password:
            return FitsLimit(cell.maxLength, shown, stored);
        case Kind::Spin:
        case Kind::Ranged:
            return stored == shown;
        case Kind::TextFit: {
            const int i = FindChoice(cell.choices, shown);
            return stored == (i < 0 ? std::string() : cell.choices[static_cast<std::size_t>(i)]);
        }
        case Kind::DisplayChoice: {
            const int i = FindChoice(cell.choices, shown);
            return stored == (i < 0 ? std::string() : std::to_string(i + cell.base));
        }
        case Kind::DropList:
        case Kind::ListBox:
            return stored == shown && (shown.empty() || IndexOf(cell.choices, shown) >= 0);
        case Kind::Tabbed: {
            if (shown.empty())
                return stored.empty();
            const int i = TabbedText(cell, shown);
            return i >= 0 && stored == cell.choices[static_cast<std::size_t>(i)];
        }
        case Kind::Mask: {
            const auto value = MaskValue(cell.mask, shown);
            if (!value)
                return std::nullopt;
            return stored == *value;
        }
        case Kind::Rich:
            return RtfPlainText(stored) == shown;
        case Kind::Currency: {
            const auto amount = ParseAmount(cell, shown);
            if (shown.empty())
                return stored.empty();
            if (!amount)
                return std::nullopt;
            double v = 0;
            const double step = cell.fraction > 0 ? std::pow(10.0, -cell.fraction) : 1e-9;
            return IsNumber(stored, v) && AmountText(cell, stored) && std::fabs(v - *amount) < step;
        }
        case Kind::Check:
        case Kind::CheckTri:
        case Kind::CheckEx:
        case Kind::Radio:
            return stored == shown;
        case Kind::DateTime:
        case Kind::Progress:
        case Kind::CheckList:
        case Kind::Fixed:
            return std::nullopt;
    }
    return std::nullopt;
}

bool Producible(const Cell& cell, const std::string& value) {
    double d = 0;
    switch (cell.kind) {
        case Kind::Text:
        case Kind::ComboWindow:
        case Kind::Password:
            return cell.maxLength == 0 || CodePoints(value).size() <= cell.maxLength;
        case Kind::Spin:
            return std::atof(value.c_str()) >= cell.low && std::atof(value.c_str()) <= cell.high;
        case Kind::Ranged: {
            // A paste may bring a text that is no number, which no range check reads.
            char* end = nullptr;
            const double v = std::strtod(value.c_str(), &end);
            return value.empty() || end == value.c_str() || (v >= cell.low && v <= cell.high);
        }
        case Kind::TextFit:
        case Kind::DropList:
        case Kind::ListBox:
            return value.empty() || IndexOf(cell.choices, value) >= 0;
        case Kind::DisplayChoice: {
            if (value.empty())
                return true;
            const int i = IsWholeNumber(value) ? std::atoi(value.c_str()) - cell.base : -1;
            return i >= 0 && i < static_cast<int>(cell.choices.size());
        }
        case Kind::Tabbed:
            return value.empty() || TabbedKey(cell, value) >= 0;
        case Kind::Check:
            return value == "0" || value == "1";
        case Kind::CheckTri:
        case Kind::CheckEx:
            return value.empty() || value == "0" || value == "1";
        case Kind::Radio: {
            const int i = IsWholeNumber(value) ? std::atoi(value.c_str()) : -1;
            return value.empty() || (i >= 0 && i < static_cast<int>(cell.choices.size()));
        }
        case Kind::Mask: {
            if (value.size() >
                static_cast<std::size_t>(std::count(cell.mask.begin(), cell.mask.end(), '#')))
                return false;
            return std::all_of(value.begin(), value.end(),
                               [](char c) { return c == ' ' || (c >= '0' && c <= '9'); }) &&
                   (value.empty() || value.back() != ' ');
        }
        case Kind::Progress: {
            const long v = std::atol(value.c_str());
            return v >= cell.low && v <= cell.high;
        }
        case Kind::Currency:
            // An amount: a plain decimal number (what a copy of another cell brings may lack
            // the format's fraction digits; only a typed amount is written in its form).
            return value.empty() || (IsNumber(value, d) &&
                                     value.find_first_not_of("-0123456789.") == std::string::npos);
        case Kind::DateTime:
            // Days since 30 December 1899, within the years 100 to 9999.
            return value.empty() || (IsNumber(value, d) && d >= -657434 && d < 2958466);
        case Kind::CheckList:
            // The first line is the caption; the items follow it.
            return value.empty() || (IsWholeNumber(value) && std::atol(value.c_str()) > 0 &&
                                     std::atol(value.c_str()) < (1L << (cell.choices.size() - 1)));
        case Kind::Rich:
        case Kind::Fixed:
            return true;
    }
    return true;
}

namespace {

// An amount in a form a money cell shows it in: a debt in parentheses, a money sign, digits in
// groups of three between commas, a point and decimals ("($1,234.5)", "12,345", "(3)").
std::optional<double> MoneyForm(const std::string& t) {
    std::size_t i = 0;
    const bool debt = t[0] == '(';
    i += debt ? 1 : 0;
    i += i < t.size() && t[i] == '$' ? 1 : 0;
    std::string digits;
    std::size_t group = 0;
    bool grouped = false;
    for (; i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == ','); ++i) {
        if (t[i] == ',') {
            if (group == 0 || group > 3 || (grouped && group != 3))
                return std::nullopt;
            grouped = true;
            group = 0;
        } else {
            digits += t[i];
            ++group;
        }
    }
    if (digits.empty() || (grouped && group != 3))
        return std::nullopt;
    if (i < t.size() && t[i] == '.')
        for (digits += t[i++]; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i)
            digits += t[i];
    if (debt && (i + 1 != t.size() || t[i] != ')'))
        return std::nullopt;
    if (!debt && i != t.size())
        return std::nullopt;
    const double v = std::strtod(digits.c_str(), nullptr);
    return debt ? -v : v;
}

// Whether the grid reads a stored text as a number, and which: a plain decimal (blanks before
// and after it, a sign, digits with at most one point) or an amount in a money form is one; a
// text with a character no number holds, or without a digit, is none; a text between the two
// (an exponent, a blank inside, a separator out of its place) the model leaves open.
std::optional<bool> StoredNumber(const std::string& value, double& v) {
    if (value.find_first_of("0123456789") == std::string::npos ||
        value.find_first_not_of("0123456789+-.,eE$() ") != std::string::npos)
        return false;
    const std::size_t from = value.find_first_not_of(' ');
    const std::string t = value.substr(from, value.find_last_not_of(' ') + 1 - from);
    if (const std::optional<double> amount = MoneyForm(t)) {
        v = *amount;
        return true;
    }
    std::size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (t[i] == '.' && !point)
            point = true;
        else if (t[i] < '0' || t[i] > '9')
            return std::nullopt;
    }
    v = std::strtod(t.c_str(), nullptr);
    return std::isfinite(v) ? std::optional<bool>(true) : std::nullopt;
}

// Fixed-point digits with a comma between each group of three before the point.
std::string Grouped(double magnitude, unsigned places) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", static_cast<int>(places), magnitude);
    const std::string fixed = buf;
    const std::size_t point = std::min(fixed.find('.'), fixed.size());
    std::string out;
    for (std::size_t i = 0; i < point; ++i) {
        if (i > 0 && (point - i) % 3 == 0)
            out += ',';
        out += fixed[i];
    }
    return out + fixed.substr(point);
}

// A date-time number (days since 30 December 1899, the fraction the time of day, to the
// nearest second) as the pattern's fields; Qt's calendar, not the grid's. Only years 1000 to
// 9999, where the year has four digits either way.
std::optional<std::string> DateTimeFields(double v, bool date) {
    if (!(v > -330000 && v < 2900000))
        return std::nullopt;
    double days = std::trunc(v);
    long long seconds = std::llround(std::fabs(v - days) * 86400);
    if (seconds == 86400) {
        seconds = 0;
        days += v < 0 ? -1 : 1;
    }
    const QDate d = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
    if (d.year() < 1000 || d.year() > 9999)
        return std::nullopt;
    char buf[64];
    const int hour = static_cast<int>(seconds / 3600);
    if (date)
        std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day(), d.month(), d.year());
    else
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d %s", hour % 12 == 0 ? 12 : hour % 12,
                      static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60),
                      hour < 12 ? "AM" : "PM");
    return std::string(buf);
}

}  // namespace

std::optional<std::string> FormattedText(unsigned format, unsigned places,
                                         const std::string& value) {
    double v = 0;
    const std::optional<bool> number = StoredNumber(value, v);
    if (!number)
        return std::nullopt;
    if (!*number)
        return value;  // a text is shown as it is, whatever the format
    switch (format) {
        case 4:  // money: "$1,234.50 ", a debt in parentheses; the digits are the magnitude's,
                 // so a negative zero ("-0") is "$0.00 "
            return (v >= 0 ? "$" : "($") + Grouped(std::fabs(v), places) + (v >= 0 ? " " : ")");
        case 16:  // the date as day, month and year
            return DateTimeFields(v, true);
        case 26:  // the time of day on a 12-hour clock, with seconds
            return DateTimeFields(v, false);
        default:
            return std::nullopt;
    }
}

std::optional<bool> Shows(const Cell& cell, const std::string& value, const std::string& current) {
    // What a control of another kind makes of a format a paste brought, the model leaves open.
    if (cell.format != 0 && cell.kind != Kind::Text)
        return std::nullopt;
    switch (cell.kind) {
        // An edit of a cell with a number format shows the number in that form.
        case Kind::Text:
            if (cell.format != 0) {
                const std::optional<std::string> formatted =
                    FormattedText(cell.format, cell.places, value);
                if (!formatted)
                    return std::nullopt;
                return current == *formatted;
            }
            return current == value;
        case Kind::Spin:
        case Kind::Ranged:
        case Kind::TextFit:
        case Kind::DropList:
        case Kind::ListBox:
        case Kind::Check:
        case Kind::CheckTri:
        case Kind::CheckEx:
        case Kind::Radio:
        case Kind::Progress:
        case Kind::Fixed:
            return current == value;
        case Kind::DisplayChoice: {
            const int i = IsWholeNumber(value) ? std::atoi(value.c_str()) - cell.base : -1;
            const bool in = i >= 0 && i < static_cast<int>(cell.choices.size());
            return current == (in ? cell.choices[static_cast<std::size_t>(i)] : std::string());
        }
        case Kind::ComboWindow: {
            // The window selects the first item the value begins (the list's own search),
            // and shows the value itself only when none does.
            const int i = FindChoice(cell.choices, value);
            return current == (i < 0 ? value : cell.choices[static_cast<std::size_t>(i)]);
        }
        case Kind::Tabbed: {
            const int i = TabbedKey(cell, value);
            return current == (i < 0 ? std::string() : cell.texts[static_cast<std::size_t>(i)]);
        }
        case Kind::Mask:
            // Drawn, an empty cell shows nothing; the bound control shows its prompts.
            return current == MaskDisplay(cell.mask, value) || (value.empty() && current.empty());
        case Kind::Rich:
            return current == RtfPlainText(value);
        case Kind::Password: {
            // One mask character for each character (or each byte, or each UTF-16 unit).
            if (current.find_first_not_of('*') != std::string::npos)
                return false;
            std::size_t units = 0;
            const std::vector<std::string> cps = CodePoints(value);
            for (const std::string& cp : cps) units += Utf16Units(cp);
            return current.size() == cps.size() || current.size() == value.size() ||
                   current.size() == units;
        }
        case Kind::Currency: {
            if (value.empty())
                return current.empty();
            const auto amount = ParseAmount(cell, current);
            double v = 0;
            if (!amount || !IsNumber(value, v))
                return std::nullopt;
            return std::fabs(*amount - v) < 1e-6;
        }
        case Kind::CheckList:
            // The caption, whatever the ticks.
            return current == (cell.choices.empty() ? std::string() : cell.choices[0]) ||
                   current == value;
        case Kind::DateTime:
            return std::nullopt;
    }
    return std::nullopt;
}

namespace {

// Qt's encoder, not the grid's: the model reads the document apart from the code it checks.
void AppendUtf8(std::string& out, unsigned cp) {
    const char32_t c = cp;
    out += QString::fromUcs4(&c, 1).toStdString();
}

// Destinations whose text is not part of the document's text.
bool SkippedDestination(const std::string& word) {
    static const char* const kWords[] = {"fonttbl", "colortbl", "stylesheet", "info", "pict",
                                         "header",  "footer",   "generator",  "*"};
    for (const char* w : kWords)
        if (word == w)
            return true;
    return false;
}

// Reads a document's text, one character or control at a time: groups keep what their
// destination and \uc say, a \uN's fallback characters are skipped, a pair's halves join.
class RtfText {
public:
    explicit RtfText(const std::string& rtf) : rtf_(rtf) {}

    std::string Read() {
        while (i_ < rtf_.size()) {
            const char c = rtf_[i_];
            if (c == '{') {
                groups_.push_back(groups_.back());
                ++i_;
            } else if (c == '}') {
                if (groups_.size() > 1)
                    groups_.pop_back();
                ++i_;
            } else if (c == '\r' || c == '\n') {
                ++i_;
            } else if (c != '\\') {
                if (Counts())
                    out_ += c;
                ++i_;
            } else if (++i_ < rtf_.size()) {
                Control();
            }
        }
        // A document ends its last paragraph with a break that is no text of its own; a break
        // before it is a line the user typed (the paragraph after it is empty).
        if (!out_.empty() && out_.back() == '\n')
            out_.pop_back();
        return out_;
    }

private:
    struct Group {
        bool skip = false;
        int uc = 1;
    };

    // Whether a character of the document is text: not a fallback character still to skip,
    // not in a skipped destination.
    bool Counts() {
        if (skipChars_ > 0) {
            --skipChars_;
            return false;
        }
        return !groups_.back().skip;
    }

    // A control symbol or word, after its backslash.
    void Control() {
        const char s = rtf_[i_];
        if (s == '\\' || s == '{' || s == '}') {
            if (Counts())
                out_ += s;
            ++i_;
            return;
        }
        if (s == '\'') {
            const unsigned byte =
                static_cast<unsigned>(std::strtoul(rtf_.substr(i_ + 1, 2).c_str(), nullptr, 16));
            i_ += 3;
            if (Counts())
                AppendUtf8(out_, byte);
            return;
        }
        if (s == '*')
            groups_.back().skip = true;
        if (!std::isalpha(static_cast<unsigned char>(s))) {
            ++i_;
            return;
        }
        std::string word;
        while (i_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[i_])))
            word += rtf_[i_++];
        std::string number;
        if (i_ < rtf_.size() &&
            (rtf_[i_] == '-' || std::isdigit(static_cast<unsigned char>(rtf_[i_]))))
            do number += rtf_[i_++];
            while (i_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[i_])));
        if (i_ < rtf_.size() && rtf_[i_] == ' ')
            ++i_;
        Word(word, number);
    }

    void Word(const std::string& word, const std::string& number) {
        Group& group = groups_.back();
        if (SkippedDestination(word)) {
            group.skip = true;
        } else if (word == "uc") {
            group.uc = std::atoi(number.c_str());
        } else if (word == "u") {
            Unicode(static_cast<unsigned>(std::atoi(number.c_str())) & 0xFFFF);
        } else if ((word == "par" || word == "line") && !group.skip) {
            out_ += '\n';
        } else if (word == "tab" && !group.skip) {
            out_ += '\t';
        }
    }

    // \uN: a UTF-16 unit, the first half of a pair kept until the second comes.
    void Unicode(unsigned u) {
        skipChars_ = groups_.back().uc;
        if (groups_.back().skip)
            return;
        if (u >= 0xD800 && u < 0xDC00) {
            high_ = u;
            return;
        }
        if (u >= 0xDC00 && u < 0xE000 && high_) {
            u = 0x10000 + ((high_ - 0xD800) << 10) + (u - 0xDC00);
            high_ = 0;
        }
        AppendUtf8(out_, u);
    }

    const std::string& rtf_;
    std::size_t i_ = 0;
    std::string out_;
    std::vector<Group> groups_{{}};
    int skipChars_ = 0;  // fallback characters after \uN still to skip
    unsigned high_ = 0;  // the first half of a surrogate pair
};

}  // namespace

std::string RtfPlainText(const std::string& rtf) {
    if (rtf.empty() || rtf[0] != '{')
        return rtf;  // not a document: a plain text as it stands
    return RtfText(rtf).Read();
}

std::vector<std::vector<std::string>> TextCells(const std::string& t) {
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\t') {
            rows.back().emplace_back();
        } else if (t[i] == '\r' || t[i] == '\n') {
            if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n')
                ++i;
            if (i + 1 >= t.size())
                break;
            rows.emplace_back(1);
        } else {
            rows.back().back() += t[i];
        }
    }
    return rows;
}

std::string ReplacedAll(const std::string& text, const std::string& find, const std::string& with) {
    if (find.empty())
        return text;
    const auto upper = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string t = upper(text), f = upper(find);
    std::string out;
    std::size_t at = 0;
    for (std::size_t hit; (hit = t.find(f, at)) != std::string::npos; at = hit + f.size())
        out += text.substr(at, hit - at) + with;
    return out + text.substr(at);
}

}  // namespace sessions::model
