#pragma once
// Modal windows driven by a test without a modal loop: each window opened goes to the next
// step the test gave, which drives it and returns its result. A window nobody expected fails
// the test and is cancelled. Needs the controls library (ExecModal).
#include <gtest/gtest.h>

#include <QDialog>
#include <QStringList>
#include <deque>
#include <functional>
#include <stdexcept>

#include "base/QmvWarning.h"
#include "controls/QmvModal.h"

class Scenariusz {
public:
    using Krok = std::function<int(QDialog&)>;
    Scenariusz() {
        m_poprzedni = SetModalRunner([this](QDialog& d) {
            otwarte << d.objectName();
            if (m_kroki.empty()) {
                ADD_FAILURE() << "unexpected window " << d.objectName().toStdString();
                return int(mrCancel);
            }
            Krok k = std::move(m_kroki.front());
            m_kroki.pop_front();
            d.show();
            return k(d);
        });
    }
    ~Scenariusz() { SetModalRunner(m_poprzedni); }
    Scenariusz(const Scenariusz&) = delete;
    Scenariusz& operator=(const Scenariusz&) = delete;
    Scenariusz& potem(Krok k) {
        m_kroki.push_back(std::move(k));
        return *this;
    }
    bool wszystkie() const { return m_kroki.empty(); }
    // The windows opened, by name.
    QStringList otwarte;

private:
    std::deque<Krok> m_kroki;
    ModalRunner m_poprzedni;
};

// The window as the class the step expects; another class throws.
template <class T>
T& jako(QDialog& d) {
    T* t = dynamic_cast<T*>(&d);
    if (!t) throw std::runtime_error("another window: " + d.objectName().toStdString());
    return *t;
}
