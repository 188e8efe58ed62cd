/*
 * Wraps Qt's calendar widget as a month calendar that speaks TDateTime day numbers, with 0
 * standing for no date. Setters check and store a value, then pass it to the grid; the grid's
 * signals come back through the private handlers and reach the owner as OnSelChange, OnSelect and
 * OnSetDayState. Bold days take a longer path: a page change refills m_dayStates with one bit mask
 * per month, and the grid's cell painting reads them through DayBold(). Colours live in m_colors,
 * which calls ApplyColors() on its owner after a change.
 */
#include "scheduler/MonthCal.h"

#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "base/DsystemDates.h"
#include "base/QmvClock.h"

namespace zapamietak {

QDate DateToQDate(TDateTime date) {
    int y, m, d;
    DecodeDate(date, y, m, d);
    return QDate(y, m, d);
}

// An invalid date, or one that cannot be encoded, gives 0; the signal handlers below test for that
// and stay silent.
TDateTime QDateToDate(const QDate& date) {
    TDateTime out = 0;
    if (!date.isValid() || !TryEncodeDate(date.year(), date.month(), date.day(), out)) return 0;
    return out;
}

// ---- colours ----

void TMonthCalendarColors::Assign(const TMonthCalendarColors* source) {
    if (!source) throw EConvertError(QStringLiteral("Assign error"));
    // Only the six colours are copied. The owner stays, so each colour set keeps serving its own
    // calendar, which is redrawn once and not six times.
    for (int i = 0; i < 6; ++i) m_colors[i] = source->m_colors[i];
    if (m_owner) m_owner->ApplyColors();
}

// The index must be 0 to 5; it is not checked here.
void TMonthCalendarColors::set(int index, TColor c) {
    m_colors[index] = c;
    if (m_owner) m_owner->ApplyColors();
}

// ---- day states ----

std::vector<TDateTime> DatyStanowDni(TDateTime start, int count) {
    std::vector<TDateTime> out;
    int y, m, d;
    DecodeDate(start, y, m, d);
    for (int i = 0; i < count; ++i) {
        // The day is cut to the month's length while d keeps its value, so later months get it
        // back: from 31 January, three dates are 31 January, the last day of February and 31
        // March.
        out.push_back(EncodeDate(y, m, std::min(d, DaysInAMonth(y, m))));
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    return out;
}

TDateTime PoczatekStanowDni(TDateTime date) {
    int y, m, d;
    DecodeDate(date, y, m, d);
    // January steps back to December of the year before: any day of January 2024 gives 1 December
    // 2023.
    if (--m < 1) {
        m = 12;
        --y;
    }
    return EncodeDate(y, m, 1);
}

// ---- the grid ----

class TMonthCalendar::CalendarGrid : public QCalendarWidget {
public:
    explicit CalendarGrid(TMonthCalendar* owner) : QCalendarWidget(owner), m_owner(owner) {}

protected:
    // Draws the whole cell without calling the base class, so text formats set on the widget do
    // not reach the day numbers; colours and bold type must be handled here.
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override {
        const TMonthCalendarColors& c = *m_owner->CalColors();
        painter->save();
        painter->fillRect(rect, ColorToQColor(c.MonthBackColor()));
        // The page also shows days of the neighbouring months; these get the trailing colour
        // unless selected.
        const bool inMonth = date.month() == monthShown() && date.year() == yearShown();
        const bool selected = date == selectedDate();
        QRect r = rect.adjusted(1, 1, -1, -1);
        if (selected) painter->fillRect(r, ColorToQColor(c.TitleBackColor()));
        QFont f = painter->font();
        f.setBold(m_owner->DayBold(QDateToDate(date)));
        painter->setFont(f);
        painter->setPen(selected ? ColorToQColor(c.TitleTextColor())
                                 : ColorToQColor(inMonth ? c.TextColor() : c.TrailingTextColor()));
        painter->drawText(r, Qt::AlignCenter, QString::number(date.day()));
        // Drawn last so that the selection's fill does not cover the circle. Today is asked for at
        // each painting, so after midnight the next repaint moves the circle.
        if (!m_owner->NotodayCircle() && date == DateToQDate(::Date())) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(QColor(Qt::red), 1.5));
            painter->setBrush(Qt::NoBrush);
            painter->drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
        }
        painter->restore();
    }

private:
    // The owner is also the parent widget, which deletes the grid, so the pointer stays valid
    // while the grid lives.
    TMonthCalendar* m_owner;
};

TMonthCalendar::TMonthCalendar(QWidget* parent) : QWidget(parent), m_colors(this) {
    m_grid = new CalendarGrid(this);
    m_grid->setGridVisible(false);
    m_grid->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_grid->setSelectionMode(QCalendarWidget::SingleSelection);
    m_grid->setFirstDayOfWeek(Qt::Monday);
    // Polish month and day names whatever the machine's language.
    m_grid->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    m_today = new QLabel(this);
    m_today->setAlignment(Qt::AlignCenter);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(1, 1, 1, 1);
    lay->setSpacing(0);
    lay->addWidget(m_grid);
    lay->addWidget(m_today);
    // Focus given to the calendar goes on to the grid, which handles the keys.
    setFocusProxy(m_grid);
    setFocusPolicy(Qt::StrongFocus);

    connect(m_grid, &QCalendarWidget::selectionChanged, this, &TMonthCalendar::gridSelectionChanged);
    connect(m_grid, &QCalendarWidget::clicked, this, &TMonthCalendar::gridClicked);
    connect(m_grid, &QCalendarWidget::activated, this, &TMonthCalendar::gridClicked);
    connect(m_grid, &QCalendarWidget::currentPageChanged, this, &TMonthCalendar::pageChanged);

    // The signals are connected already, but SetDate() mutes the selection report. An owner that
    // assigns OnSetDayState later gets no bold days until RequestDayStates() runs again, for
    // instance on a page change.
    SetDate(std::floor(Now()));
    updateToday();
    ApplyColors();
    resize(186, 186);
}

TMonthCalendar::~TMonthCalendar() = default;

QCalendarWidget* TMonthCalendar::Grid() const { return m_grid; }

void TMonthCalendar::ApplyColors() {
    // Without a grid there is nothing to colour; the constructor calls this again once the grid
    // and the label exist.
    if (!m_grid) return;
    QPalette p = palette();
    p.setColor(QPalette::Window, ColorToQColor(m_colors.BackColor()));
    p.setColor(QPalette::Base, ColorToQColor(m_colors.MonthBackColor()));
    p.setColor(QPalette::Text, ColorToQColor(m_colors.TextColor()));
    p.setColor(QPalette::WindowText, ColorToQColor(m_colors.TextColor()));
    // The title bar is drawn in the highlight colours.
    p.setColor(QPalette::Highlight, ColorToQColor(m_colors.TitleBackColor()));
    p.setColor(QPalette::HighlightedText, ColorToQColor(m_colors.TitleTextColor()));
    setPalette(p);
    m_grid->setPalette(p);
    setAutoFillBackground(true);
    // The title: the navigation bar and the weekday names.
    if (QWidget* bar = m_grid->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) {
        // The bar is found by the object name Qt gives it inside the widget. Should there be no
        // such child, only the title's colours are left out.
        QPalette bp = bar->palette();
        bp.setColor(QPalette::Window, ColorToQColor(m_colors.TitleBackColor()));
        bp.setColor(QPalette::Button, ColorToQColor(m_colors.TitleBackColor()));
        bp.setColor(QPalette::ButtonText, ColorToQColor(m_colors.TitleTextColor()));
        bp.setColor(QPalette::WindowText, ColorToQColor(m_colors.TitleTextColor()));
        bar->setPalette(bp);
        bar->setAutoFillBackground(true);
        for (QToolButton* b : bar->findChildren<QToolButton*>()) b->setPalette(bp);
    }
    QTextCharFormat head;
    head.setForeground(ColorToQColor(m_colors.TitleBackColor()));
    head.setBackground(ColorToQColor(m_colors.MonthBackColor()));
    m_grid->setHeaderTextFormat(head);
    // Qt shows Saturday and Sunday in red by default; giving all seven weekdays the same format
    // removes that.
    for (int d = 1; d <= 7; ++d) {
        QTextCharFormat f;
        f.setForeground(ColorToQColor(m_colors.TextColor()));
        m_grid->setWeekdayTextFormat(Qt::DayOfWeek(d), f);
    }
    m_grid->update();
    update();
}

void TMonthCalendar::updateToday() {
    // The text is renewed even when the label is hidden, so it is up to date when
    // SetNotoday(false) shows it.
    m_today->setText(QStringLiteral("Dzisiaj: ") + DataKrotka(::Date()));
    m_today->setVisible(!m_notoday);
}

void TMonthCalendar::SetNotoday(bool on) {
    if (on == m_notoday) return;
    m_notoday = on;
    updateToday();
}

void TMonthCalendar::SetNotodayCircle(bool on) {
    if (on == m_notodayCircle) return;
    m_notodayCircle = on;
    m_grid->update();
}

void TMonthCalendar::SetWeekNumbers(bool on) {
    if (on == m_weekNumbers) return;
    m_weekNumbers = on;
    m_grid->setVerticalHeaderFormat(on ? QCalendarWidget::ISOWeekNumbers : QCalendarWidget::NoVerticalHeader);
}

void TMonthCalendar::SetMaxSelCount(int count) {
    // Ignored unless m_multiSelect is on. The grid itself selects single days, and the handlers
    // report the same day as both ends of the range.
    if (count != m_maxSelCount && m_multiSelect) m_maxSelCount = count;
}

// Days count from 0 for Monday to 6 for Sunday, one less than Qt's numbers; SetFirstDayOfWeek()
// adds the one back and ignores other values.
int TMonthCalendar::FirstDayOfWeek() const { return int(m_grid->firstDayOfWeek()) - 1; }

void TMonthCalendar::SetFirstDayOfWeek(int day) {
    if (day >= 0 && day < 7) m_grid->setFirstDayOfWeek(Qt::DayOfWeek(day + 1));
}

void TMonthCalendar::SetDate(TDateTime date) {
    date = std::floor(date);
    const QDate q = DateToQDate(date);
    // A limit of 0 means no limit. A date outside the limits is ignored, not moved to the nearest
    // allowed day, and the old one stays.
    if (!q.isValid() || (m_minDate != 0 && date < m_minDate) || (m_maxDate != 0 && date > m_maxDate)) return;
    m_date = date;
    // Keeps gridSelectionChanged() from reporting a date set by the program as the user's choice.
    // Page changes are not muted, so the bold days still follow the new month.
    m_settingDate = true;
    m_grid->setSelectedDate(q);
    m_grid->setCurrentPage(q.year(), q.month());
    m_settingDate = false;
}

void TMonthCalendar::SetMinDate(TDateTime date) {
    date = std::floor(date);
    // A lower limit above the upper one is refused, and SetMaxDate() refuses the reverse, so the
    // two cannot cross whichever is set first.
    if (date != 0 && (!DateToQDate(date).isValid() || (m_maxDate != 0 && date > m_maxDate))) return;
    m_minDate = date;
    // Removing the limit has to hand the grid a very early date, as 0 has no meaning there.
    m_grid->setMinimumDate(date != 0 ? DateToQDate(date) : QDate(100, 1, 1));
}

void TMonthCalendar::SetMaxDate(TDateTime date) {
    date = std::floor(date);
    if (date != 0 && (!DateToQDate(date).isValid() || (m_minDate != 0 && date < m_minDate))) return;
    m_maxDate = date;
    m_grid->setMaximumDate(date != 0 ? DateToQDate(date) : QDate(9999, 12, 31));
}

// Read from the grid and not from m_date: arrow keys move the grid's selection at once, while
// m_date waits for a click or an activation.
TDateTime TMonthCalendar::SelStart() const { return QDateToDate(m_grid->selectedDate()); }

void TMonthCalendar::gridSelectionChanged() {
    if (m_settingDate) return;
    const TDateTime d = SelStart();
    if (d == 0) return;
    if (OnSelChange) OnSelChange(this, d, d);
    m_grid->update();
}

void TMonthCalendar::gridClicked(const QDate& q) {
    const TDateTime d = QDateToDate(q);
    if (d == 0) return;
    // Stored before the call, so the handler already finds the new date. Enter and a double click
    // arrive here as well, through activated, so OnSelect may run more than once for the same day.
    m_date = d;
    if (OnSelect) OnSelect(this, d, d);
}

void TMonthCalendar::pageChanged(int year, int month) {
    RequestDayStates();
}

void TMonthCalendar::RequestDayStates() {
    m_dayStates.clear();
    TDateTime shown = 0;
    TryEncodeDate(m_grid->yearShown(), m_grid->monthShown(), 1, shown);
    if (shown == 0) return;
    // The shown month and both neighbours are asked for, since days of all three can be on the
    // page: March 2024 asks for 1 February, 1 March and 1 April.
    for (TDateTime dt : DatyStanowDni(PoczatekStanowDni(shown), 3)) {
        int mask = 0;
        if (OnSetDayState) OnSetDayState(this, dt, mask);
        // A month is kept with mask 0 when no handler is set, which draws its days in normal type.
        m_dayStates.emplace_back(dt, mask);
    }
    m_grid->update();
}

bool TMonthCalendar::DayBold(TDateTime day) const {
    int y, m, d;
    DecodeDate(day, y, m, d);
    for (const auto& [first, mask] : m_dayStates) {
        int fy, fm, fd;
        DecodeDate(first, fy, fm, fd);
        // Bit 0 is the 1st of the month: mask 5 makes the 1st and the 3rd bold. Day 31 uses bit
        // 30, so an int is wide enough. Days outside the three stored months are never bold.
        if (fy == y && fm == m) return (mask >> (d - 1)) & 1;
    }
    return false;
}

}  // namespace zapamietak
