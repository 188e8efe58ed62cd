#pragma once
// The month calendar: a month grid over QCalendarWidget with the "today" line under it, six
// colours, a marker circle on today and days marked as busy (bold) through the day-state
// event. Selection is single; MultiSelect and MaxSelCount are kept as settings only.
#include <QCalendarWidget>
#include <QDate>
#include <QWidget>
#include <functional>
#include <vector>

#include "base/QmvError.h"
#include "base/SysDate.h"
#include "platform/QmvColors.h"

class QLabel;

namespace zapamietak {

class TMonthCalendar;

// A calendar that cannot be made.
QMV_DECLARE_ERROR(EMonthCalendarError, QmvError);

class TMonthCalendarColors {
public:
    explicit TMonthCalendarColors(TMonthCalendar* owner = nullptr) : m_owner(owner) {}

    TColor BackColor() const { return m_colors[0]; }
    TColor TextColor() const { return m_colors[1]; }
    TColor TitleBackColor() const { return m_colors[2]; }
    TColor TitleTextColor() const { return m_colors[3]; }
    TColor MonthBackColor() const { return m_colors[4]; }
    TColor TrailingTextColor() const { return m_colors[5]; }
    void SetBackColor(TColor c) { set(0, c); }
    void SetTextColor(TColor c) { set(1, c); }
    void SetTitleBackColor(TColor c) { set(2, c); }
    void SetTitleTextColor(TColor c) { set(3, c); }
    void SetMonthBackColor(TColor c) { set(4, c); }
    void SetTrailingTextColor(TColor c) { set(5, c); }
    // By the control's colour index 0..5.
    TColor Color(int index) const { return m_colors[index]; }

    // Copies the six colours; no source raises EConvertError "Assign error".
    void Assign(const TMonthCalendarColors* source);

private:
    void set(int index, TColor c);
    TMonthCalendar* m_owner;
    TColor m_colors[6] = {clWindow, clWindowText, clActiveCaption, clWhite, clWhite, clInactiveCaptionText};
};

// The dates a day-state request asks about: count months from the start's month, each with
// the start's day number brought down to the month's last day.
std::vector<TDateTime> DatyStanowDni(TDateTime start, int count);
// The first of the month before the date's month: where the requests after loading start.
TDateTime PoczatekStanowDni(TDateTime date);

class TMonthCalendar : public QWidget {
    Q_OBJECT
public:
    explicit TMonthCalendar(QWidget* parent = nullptr);
    ~TMonthCalendar() override;

    TMonthCalendarColors* CalColors() { return &m_colors; }
    void SetCalColors(const TMonthCalendarColors* colors) { m_colors.Assign(colors); }

    bool Notoday() const { return m_notoday; }
    void SetNotoday(bool on);
    bool NotodayCircle() const { return m_notodayCircle; }
    void SetNotodayCircle(bool on);
    bool WeekNumbers() const { return m_weekNumbers; }
    void SetWeekNumbers(bool on);
    // Single selection only: the setting is kept.
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool on) { m_multiSelect = on; }
    int MaxSelCount() const { return m_maxSelCount; }
    // Only when it differs and MultiSelect is on.
    void SetMaxSelCount(int count);
    // 0 is Monday .. 6 Sunday; larger values are not applied.
    int FirstDayOfWeek() const;
    void SetFirstDayOfWeek(int day);

    // The chosen date (whole days). Changed by a click or a setter the range accepts.
    TDateTime Date() const { return m_date; }
    void SetDate(TDateTime date);
    // 0: no bound. A bound that would exclude the chosen date is refused.
    TDateTime MinDate() const { return m_minDate; }
    void SetMinDate(TDateTime date);
    TDateTime MaxDate() const { return m_maxDate; }
    void SetMaxDate(TDateTime date);
    // The day the grid shows as selected (it follows the keys and the paging too).
    TDateTime SelStart() const;

    std::function<void(TMonthCalendar*, TDateTime dt1, TDateTime dt2)> OnSelChange;
    std::function<void(TMonthCalendar*, TDateTime dt1, TDateTime dt2)> OnSelect;
    // Bit d-1 of daystates marks day d of the month of dt as busy.
    std::function<void(TMonthCalendar*, TDateTime dt, int& daystates)> OnSetDayState;

    // Asks for the day states of the three months around the shown one again.
    void RequestDayStates();
    // Whether a day is marked busy.
    bool DayBold(TDateTime day) const;

    QCalendarWidget* Grid() const;
    QLabel* TodayLine() const { return m_today; }
    // Repaints with the current colours.
    void ApplyColors();

private:
    class CalendarGrid;
    void gridSelectionChanged();
    void gridClicked(const QDate& d);
    void pageChanged(int year, int month);
    void updateToday();

    CalendarGrid* m_grid;
    QLabel* m_today;
    TMonthCalendarColors m_colors;
    bool m_notoday = false;
    bool m_notodayCircle = false;
    bool m_weekNumbers = false;
    bool m_multiSelect = false;
    int m_maxSelCount = 7;
    TDateTime m_date = 0;
    TDateTime m_minDate = 0;
    TDateTime m_maxDate = 0;
    // The first day of each month asked about, with its mask.
    std::vector<std::pair<TDateTime, int>> m_dayStates;
    bool m_settingDate = false;
};

// QDate and day numbers.
QDate DateToQDate(TDateTime date);
TDateTime QDateToDate(const QDate& date);

}  // namespace zapamietak
