#pragma once
// The small controls the windows build on: the plain panel every window uses as its
// background, a speed button that can hold other controls, and the lookup edit and combo
// (typing completes from their lists).
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QStringList>
#include <QToolButton>

#include "platform/QmvColors.h"

// No bevels; takes its parent's colour until it is given one.
class TqmvPanel : public QFrame {
    Q_OBJECT
public:
    explicit TqmvPanel(QWidget* parent = nullptr);

    void SetColor(TColor color);
    // Pixels between the edge and what the panel holds.
    void SetBorderWidth(int pixels);
    // A single dark line around the panel.
    void SetSingleBorder(bool on);
};

class TQmvRxSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TQmvRxSpeedButton(QWidget* parent = nullptr);
    void SetColor(TColor color);
};

class TqmvLuEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TqmvLuEdit(QWidget* parent = nullptr);
    QStringList Lookup() const { return m_lookup; }
    void SetLookup(const QStringList& lookup);

private:
    QStringList m_lookup;
};

class TqmvLuCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TqmvLuCombo(QWidget* parent = nullptr);
    int AddItem(const QString& text, void* object = nullptr);
    void* ItemObject(int index) const;
};
