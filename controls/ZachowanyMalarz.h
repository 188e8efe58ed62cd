#pragma once
// The painter's state saved for a scope and put back also when a failure leaves it.
#include <QPainter>

class ZachowanyMalarz {
public:
    explicit ZachowanyMalarz(QPainter& p) : m_p(p) { m_p.save(); }
    ~ZachowanyMalarz() { m_p.restore(); }
    ZachowanyMalarz(const ZachowanyMalarz&) = delete;
    ZachowanyMalarz& operator=(const ZachowanyMalarz&) = delete;

private:
    QPainter& m_p;
};
