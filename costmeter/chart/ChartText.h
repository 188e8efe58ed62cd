#pragma once
// Number texts and the axis scale of the chart.
#include <QString>

namespace kosztomierz {

// Numbers on axes, labels and hints: the class library's general float format (FloatToStr:
// up to 15 significant digits, a decimal comma, "E" for very large or small magnitudes).
QString ChartFloatText(double value);

// Rounds the larger of the two extents N (below zero) and P (above zero) up to a value of
// two significant digits from a fixed table, extends the other by whole steps, and returns
// the number of intervals from -N to +P. Both extents must not be negative, one positive.
int NiceScale(double& N, double& P);

// An axis label: a value within a billionth of a step of 0 is 0, so that the residue of
// P - k*S never shows as "1,11022302462516E-16".
double AxisLabelValue(double value, double step);

}  // namespace kosztomierz
