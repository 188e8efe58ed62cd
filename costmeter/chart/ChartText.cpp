#include "costmeter/chart/ChartText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

QString ChartFloatText(double value) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0) return QStringLiteral("0");
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.14e", value);  // [-]d.dddddddddddddde[+-]x
    const char* p = buf;
    QString out;
    if (*p == '-') {
        out += u'-';
        ++p;
    }
    std::string digits;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    const int exp10 = std::atoi(p + 1);  // value = d.ddd x 10^exp10
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int e = exp10 + 1;  // digits before the decimal point
    const int n = int(digits.size());
    if (e > 15 || e < -3) {
        out += QLatin1Char(digits[0]);
        if (n > 1) out += u',' + QString::fromLatin1(digits.c_str() + 1);
        out += u'E' + QString::number(exp10);
        return out;
    }
    if (e <= 0) {
        out += QStringLiteral("0,") + QString(-e, u'0') + QString::fromLatin1(digits.c_str());
    } else if (n <= e) {
        out += QString::fromLatin1(digits.c_str()) + QString(e - n, u'0');
    } else {
        out += QString::fromLatin1(digits.c_str(), e) + u',' + QString::fromLatin1(digits.c_str() + e);
    }
    return out;
}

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
