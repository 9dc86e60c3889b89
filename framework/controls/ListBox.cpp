/*
 * Shows a list of strings in a QListWidget whose scroll bars and selection mode follow the window
 * style, with an item delegate that draws tab-separated fields at tab stops. Stops are kept in
 * dialog units in stops_ and turned into pixels by TabStopPixels from the list font's average
 * character width; FieldLefts then places each field. Changes made by the program block the list's
 * signals, so LBN_SELCHANGE reaches the parent only for the user's changes, and only while the
 * style has LBS_NOTIFY. TabStopsFitting, LinesWidth and WidthToShow measure text so callers can
 * size columns and the list.
 */
#include "framework/controls/ListBox.h"
#include "framework/base/QtText.h"

#include "framework/controls/ListSearch.h"

#include <algorithm>

#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace fw {
namespace {

// Where each field begins, from the line's left: the first at 2, each further one at the first
// tab stop (pixels) beyond the field before it (past the last stop, every 32 units).
std::vector<int> FieldLefts(const std::vector<int>& stops, const QStringList& fields,
                            const QFontMetrics& metrics) {
    // Example: stops 40 and 80 with a first field 50 pixels wide put the first field at 2 and the
    // second at 80, the first stop past 52; with no stop past it, a field moves on by 8 average
    // character widths.
    std::vector<int> lefts;
    int x = 2;
    for (int i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            const int used = x;
            int next = used;
            for (int s : stops) {
                if (s > used) {
                    next = s;
                    break;
                }
            }
            if (next == used)
                next = used + 32 * metrics.averageCharWidth() / 4;
            x = next;
        }
        lefts.push_back(x);
        x += metrics.horizontalAdvance(fields[i]);
    }
    return lefts;
}

// Draws an item's tab-separated fields at the list's tab stops (with LBS_USETABSTOPS), and
// makes each line as wide as it is drawn, or as the list's horizontal extent when that is more.
class TabStopDelegate final : public QStyledItemDelegate {
public:
    TabStopDelegate(QObject* parent, const ListBox* box, bool tabs)
        : QStyledItemDelegate(parent), box_(box), tabs_(tabs) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString text = index.data().toString();
        // Only a line with a tab under LBS_USETABSTOPS is measured by fields: its width runs to
        // the end of the last field plus 2.
        if (tabs_ && text.contains('\t')) {
            const QStringList fields = text.split('\t');
            const std::vector<int> lefts =
                FieldLefts(box_->TabStopPixels(), fields, option.fontMetrics);
            size.setWidth(lefts.back() + option.fontMetrics.horizontalAdvance(fields.back()) + 2);
        }
        // The horizontal extent is a floor for every line's width, so the view can scroll across
        // at least that much.
        size.setWidth(std::max(size.width(), box_->GetHorizontalExtent()));
        return size;
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QString text = index.data().toString();
        if (!tabs_ || !text.contains('\t')) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        // The item is drawn with its text cleared so the style still paints background, selection
        // and focus; the fields are drawn over it.
        o.text.clear();
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        const QStringList fields = text.split('\t');
        const std::vector<int> lefts = FieldLefts(box_->TabStopPixels(), fields, o.fontMetrics);
        p->save();
        p->setPen(o.palette.color((o.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                     : QPalette::Text));
        for (int i = 0; i < fields.size(); ++i) {
            const int x = o.rect.left() + lefts[static_cast<size_t>(i)];
            // Each field is clipped at the item's right edge.
            p->drawText(QRect(x, o.rect.top(), o.rect.right() - x, o.rect.height()),
                        Qt::AlignVCenter | Qt::AlignLeft, fields[i]);
        }
        p->restore();
    }

private:
    const ListBox* box_;
    bool tabs_;
};

}  // namespace

bool ListBox::Create(DWORD style, const Rect& rect, Window* parent, UINT id) {
    // The list scrolls itself: the scroll-bar styles go to it, not to the window around it,
    // which would show a second pair beside the list's own.
    if (!Window::Create(parent, rect, id, (style & ~(WS_VSCROLL | WS_HSCROLL)) | WS_CHILD))
        return false;
    list_ = new QListWidget(this);
    list_->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                           : Qt::ScrollBarAlwaysOff);
    list_->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                             : Qt::ScrollBarAlwaysOff);
    // Both multi-selection styles map to the same mode, where each click toggles an item.
    list_->setSelectionMode((style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))
                                ? QAbstractItemView::MultiSelection
                                : QAbstractItemView::SingleSelection);
    // The delegate is owned by list_ and reads this list's tab stops and extent each time it
    // measures or draws.
    list_->setItemDelegate(new TabStopDelegate(list_, this, (style & LBS_USETABSTOPS) != 0));
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        // The style is read at each change, so LBS_NOTIFY set after Create still counts.
        if (GetStyle() & LBS_NOTIFY)
            NotifyParentCommand(LBN_SELCHANGE);
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
        if (GetStyle() & LBS_NOTIFY)
            NotifyParentCommand(LBN_DBLCLK);
    });
    SetInner(list_);
    return true;
}

int ListBox::AddString(std::string_view text) {
    int index = list_->count();
    if (GetStyle() & LBS_SORT) {
        const QString t = ToQString(text);
        index = 0;
        // Case-insensitive and past equal items, so adding b to a, B, c inserts at 2, after the
        // equal B.
        while (index < list_->count() &&
               list_->item(index)->text().compare(t, Qt::CaseInsensitive) <= 0)
            ++index;
    }
    return InsertString(index, text);
}

int ListBox::InsertString(int index, std::string_view text) {
    // An index out of range, such as -1, appends.
    if (index < 0 || index > list_->count())
        index = list_->count();
    const QSignalBlocker block(list_);
    list_->insertItem(index, ToQString(text));
    return index;
}

int ListBox::DeleteString(int index) {
    if (index < 0 || index >= list_->count())
        return LB_ERR;
    const QSignalBlocker block(list_);
    delete list_->takeItem(index);
    // Returns the count left after the removal.
    return list_->count();
}

void ListBox::ResetContent() {
    const QSignalBlocker block(list_);
    list_->clear();
}

int ListBox::GetCount() const {
    return list_->count();
}

int ListBox::GetCurSel() const {
    const auto sel = list_->selectedItems();
    // The first item selectedItems returns; with none, LB_ERR.
    return sel.isEmpty() ? LB_ERR : list_->row(sel.front());
}

int ListBox::SetCurSel(int index) {
    const QSignalBlocker block(list_);
    // Cleared first, so an index out of range leaves nothing selected as it fails.
    list_->clearSelection();
    if (index < 0 || index >= list_->count())
        return LB_ERR;
    list_->setCurrentRow(index);
    list_->item(index)->setSelected(true);
    return index;
}

std::string ListBox::GetText(int index) const {
    if (index < 0 || index >= list_->count())
        return {};
    return list_->item(index)->text().toStdString();
}

int ListBox::FindString(int start, std::string_view prefix) const {
    return FindListString(
        list_->count(), [this](int i) { return list_->item(i)->text(); }, start, ToQString(prefix),
        false);
}

int ListBox::FindStringExact(int start, std::string_view text) const {
    return FindListString(
        list_->count(), [this](int i) { return list_->item(i)->text(); }, start, ToQString(text),
        true);
}

int ListBox::SelectString(int start, std::string_view prefix) {
    const int i = FindString(start, prefix);
    // Selects only on a match; the search result is returned either way.
    if (i >= 0)
        SetCurSel(i);
    return i;
}

void ListBox::SetItemData(int index, std::uintptr_t data) {
    if (index >= 0 && index < list_->count()) {
        // Stored as a 64-bit value under Qt::UserRole; an unset or out-of-range item reads back as
        // 0.
        list_->item(index)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data));
    }
}

std::uintptr_t ListBox::GetItemData(int index) const {
    if (index < 0 || index >= list_->count())
        return 0;
    return static_cast<std::uintptr_t>(list_->item(index)->data(Qt::UserRole).toULongLong());
}

bool ListBox::GetSel(int index) const {
    return index >= 0 && index < list_->count() && list_->item(index)->isSelected();
}

void ListBox::SetSel(int index, bool select) {
    const QSignalBlocker block(list_);
    // A negative index applies to every item.
    if (index < 0) {
        for (int i = 0; i < list_->count(); ++i) list_->item(i)->setSelected(select);
        return;
    }
    if (index < list_->count())
        list_->item(index)->setSelected(select);
}

std::vector<int> ListBox::GetSelItems() const {
    std::vector<int> out;
    for (int i = 0; i < list_->count(); ++i) {
        if (list_->item(i)->isSelected())
            out.push_back(i);
    }
    return out;
}

void ListBox::SetTabStops(const std::vector<int>& stops) {
    stops_ = stops;
    // Only repaints; item widths are not measured again here.
    list_->viewport()->update();
}

void ListBox::SetHorizontalExtent(int pixels) {
    extent_ = std::max(0, pixels);
    // The lines are measured again, and the scroll range follows.
    list_->doItemsLayout();
    list_->viewport()->update();
}

std::vector<int> ListBox::TabStopPixels() const {
    // A dialog unit across is a quarter of the font's average character width.
    const int unit = QFontMetrics(list_->font()).averageCharWidth();
    std::vector<int> out;
    // Example with an average width of 8: no stops gives one every 64 pixels (32 units), a single
    // stop of 20 repeats every 40 pixels, and several are taken as they stand; the first two cases
    // give 32 stops.
    if (stops_.empty()) {
        for (int i = 1; i <= 32; ++i) out.push_back(i * 32 * unit / 4);
    } else if (stops_.size() == 1) {
        for (int i = 1; i <= 32; ++i) out.push_back(i * stops_[0] * unit / 4);
    } else {
        for (int s : stops_) out.push_back(s * unit / 4);
    }
    return out;
}

std::vector<int> ListBox::TabStopsFitting(const std::vector<std::string>& lines,
                                          const std::vector<int>& atLeast, int gapDu) const {
    const QFontMetrics metrics(list_->font());
    // At least 1, so the rounding below never divides by zero.
    const int unit = std::max(1, metrics.averageCharWidth());
    std::vector<QStringList> split;
    std::size_t fields = 0;
    for (const std::string& line : lines) {
        split.push_back(ToQString(line).split('\t'));
        fields = std::max(fields, static_cast<std::size_t>(split.back().size()));
    }
    std::vector<int> stops;
    std::vector<int> lefts(split.size(), 2);  // where each line's field before begins
    // Each field after the first starts past the widest field before it, among lines that have
    // this field, plus the gap, rounded up to whole dialog units.
    for (std::size_t f = 1; f < fields; ++f) {
        int need = 0;
        for (std::size_t l = 0; l < split.size(); ++l) {
            if (static_cast<std::size_t>(split[l].size()) > f)
                need = std::max(need, lefts[l] + metrics.horizontalAdvance(split[l][f - 1]));
        }
        need += gapDu * unit / 4;
        // Example with unit 8: a need of 102 pixels plus a gap of 4 units (8 pixels) is 110,
        // giving (440 + 7) / 8 = 55 units.
        int stop = (need * 4 + unit - 1) / unit;
        // atLeast can raise a stop, never lower it.
        if (f - 1 < atLeast.size())
            stop = std::max(stop, atLeast[f - 1]);
        stops.push_back(stop);
        // Every line's next field starts at this stop, in pixels, whether or not the line was
        // measured.
        for (int& left : lefts) left = stop * unit / 4;
    }
    // Stops are in dialog units, as SetTabStops takes them; lines of at most one field give none.
    return stops;
}

int ListBox::LinesWidth(const std::vector<std::string>& lines) const {
    const QFontMetrics metrics(list_->font());
    const std::vector<int> stops = TabStopPixels();
    int widest = 0;
    for (const std::string& line : lines) {
        const QStringList fields = ToQString(line).split('\t');
        const std::vector<int> lefts = FieldLefts(stops, fields, metrics);
        // Each line ends where its last field ends, plus 2; no lines gives 0.
        widest = std::max(widest, lefts.back() + metrics.horizontalAdvance(fields.back()) + 2);
    }
    return widest;
}

// The scroll bar's width is added whether or not it is shown.
int ListBox::WidthToShow(int lineWidth) const {
    // The list's frame on either side and its vertical scroll bar beside the lines.
    return lineWidth + 2 * list_->frameWidth() + list_->verticalScrollBar()->sizeHint().width();
}

}  // namespace fw
