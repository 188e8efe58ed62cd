/*
 * Formats the chart's numbers and rounds its value range to an axis scale. NiceScale changes both
 * extents in place and returns the interval count. AxisLabelValue cleans up label values computed
 * from such steps.
 */
#include "costmeter/chart/ChartText.h"

#include "base/SysFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kosztomierz {

QString ChartFloatText(double value) { return FloatToStr(value); }

// N = 3, P = 17: 17 goes up to 20 in 4 steps of 5, N becomes 5, and 5 intervals are returned.
int NiceScale(double& N, double& P) {
    const bool positiveLarger = N <= P;
    double& L = positiveLarger ? P : N;
    double& E = positiveLarger ? N : P;

    // Two significant digits of L from its decimal digits, halves away from zero.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.17e", L);
    const int d0 = buf[0] - '0';
    const int d1 = buf[2] - '0';
    const int d2 = buf[3] - '0';
    int exp10 = std::atoi(std::strchr(buf, 'e') + 1) - 1;  // L = mantissa x 10^exp10
    int mantissa = d0 * 10 + d1 + (d2 >= 5 ? 1 : 0);
    // 99.6 rounds to 100, is carried to 10 x 10^1 and ends as 150.
    if (mantissa == 100) {
        mantissa = 10;
        ++exp10;
    }

    int next = 0;
    int K = 0;
    switch (mantissa / 10) {
        case 1: next = mantissa < 15 ? 15 : 20; K = mantissa < 15 ? 3 : 4; break;
        case 2: next = mantissa < 25 ? 25 : 30; K = mantissa < 25 ? 5 : 3; break;
        case 3: next = 40; K = 4; break;
        case 4: next = 50; K = 5; break;
        case 5: next = 60; K = 3; break;
        case 6:
        case 7: next = 80; K = 4; break;
        case 8: next = 90; K = 3; break;
        default: next = 100; K = 5; break;
    }
    // Read back from the text, as 1.5 is not 15 x 0.1.
    std::snprintf(buf, sizeof buf, "%dE%d", next, exp10);
    L = std::strtod(buf, nullptr);

    // An extent already on a step still gains another: with step 5, 5 becomes 10. Zero stays zero.
    if (E > 0) {
        const double step = L / K;
        double t = 0;
        while (t <= E) {
            t += step;
            ++K;
        }
        E = t;
    }
    return K;
}

double AxisLabelValue(double value, double step) {
    return std::fabs(value) < std::fabs(step) * 1e-9 ? 0.0 : value;
}

}  // namespace kosztomierz
