#pragma once
// Types of the chart control: kinds, option sets, rectangles with exclusive right and bottom
// edges, captions and hit records, and the rounding the geometry uses.
#include <QString>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "costmeter/chart/ChartColors.h"

namespace kosztomierz {

enum TCKind : std::uint8_t {
    ckLine,
    ckBar,
    ckPie,
    ckArea,
    ckSBar,
    ckSArea,
    ckS100Bar,
    ckS100Area,
    ckHBar,
    ckSHBar,
    ckS100HBar,
    ckDoughnut
};

enum TCOption : std::uint8_t {
    coBarNoGap,
    coLineShowMarker,
    coLineStair,
    coPieShowLabel,
    coPieShowPercent,
    coPieShowValue,
    coRotateBottomLabel
};

enum THintOption : std::uint8_t { hoSeries, hoPoint, hoValue, hoPercent, hoFocus };

enum TAxisOption : std::uint8_t { aoLabel, aoTick, aoGrid };

enum TLegendAlignment : std::uint8_t { laLeft, laRight, laTop, laBottom };

// A set of enumeration members, as the class library's sets.
template <class E>
class SetOf {
public:
    constexpr SetOf() = default;
    constexpr SetOf(std::initializer_list<E> members) {
        for (E m : members) m_bits |= bit(m);
    }
    constexpr bool Contains(E m) const { return (m_bits & bit(m)) != 0; }
    constexpr SetOf& Include(E m) {
        m_bits |= bit(m);
        return *this;
    }
    constexpr SetOf& Exclude(E m) {
        m_bits &= ~bit(m);
        return *this;
    }
    constexpr SetOf With(E m) const { return SetOf(*this).Include(m); }
    constexpr SetOf Without(E m) const { return SetOf(*this).Exclude(m); }
    constexpr bool Empty() const { return m_bits == 0; }
    constexpr std::uint32_t Bits() const { return m_bits; }
    constexpr bool operator==(const SetOf&) const = default;

private:
    static constexpr std::uint32_t bit(E m) { return 1u << static_cast<unsigned>(m); }
    std::uint32_t m_bits = 0;
};

using TCOptions = SetOf<TCOption>;
using THintOptions = SetOf<THintOption>;
using TAxisOptions = SetOf<TAxisOption>;

// A rectangle as the class library has it: Right = Left + Width, Bottom = Top + Height.
struct CRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    // InflateRect: grows by dx on the left and right, by dy on the top and bottom.
    constexpr void Inflate(int dx, int dy) {
        Left -= dx;
        Right += dx;
        Top -= dy;
        Bottom += dy;
    }
    constexpr CRect Inflated(int dx, int dy) const {
        CRect r = *this;
        r.Inflate(dx, dy);
        return r;
    }
    constexpr void Offset(int dx, int dy) {
        Left += dx;
        Right += dx;
        Top += dy;
        Bottom += dy;
    }
    // PtInRect: the right and bottom edges lie outside.
    constexpr bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    constexpr bool IsZero() const { return Left == 0 && Top == 0 && Right == 0 && Bottom == 0; }
    constexpr bool operator==(const CRect&) const = default;
};

struct CPoint {
    int X = 0;
    int Y = 0;
    constexpr bool operator==(const CPoint&) const = default;
};

// One of the chart's four texts and where the layout put it.
struct TCaption {
    int X = 0;
    int Y = 0;
    QString Text;
};

// What lies under a point: 1-based series, point and legend entry, 0 when not applicable.
struct THitInfo {
    int Series = 0;
    int Point = 0;
    int Legend = 0;
    CRect Rect;

    bool Empty() const { return Series == 0 && Point == 0 && Legend == 0 && Rect.IsZero(); }
    bool SameItem(const THitInfo& o) const {
        return Series == o.Series && Point == o.Point && Legend == o.Legend;
    }
    bool operator==(const THitInfo&) const = default;
};

// The class library's Round: to the nearest integer, halves to the even neighbour.
inline int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

inline bool IsPieKind(TCKind k) { return k == ckPie || k == ckDoughnut; }
inline bool IsHorizontalKind(TCKind k) { return k == ckHBar || k == ckSHBar || k == ckS100HBar; }
inline bool IsPercentKind(TCKind k) { return k == ckS100Bar || k == ckS100Area || k == ckS100HBar; }

}  // namespace kosztomierz
