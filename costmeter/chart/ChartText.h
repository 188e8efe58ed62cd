#pragma once
// Number texts and the axis scale of the chart.
#include <QString>

// The class library's general float format: up to 15 significant digits, a decimal comma,
// "E" notation for very large or small magnitudes ("1,5", "0,0001", "1E-5", "2,5E20").
QString ChartFloatText(double value);

// Rounds the larger of the two extents N (below zero) and P (above zero) up to a value of
// two significant digits from a fixed table, extends the other by whole steps, and returns
// the number of intervals from -N to +P. Both extents must not be negative, one positive.
int NiceScale(double& N, double& P);

// An axis label: a value within a billionth of a step of 0 is 0, so that the residue of
// P - k*S never shows as "1,11022302462516E-16".
double AxisLabelValue(double value, double step);
