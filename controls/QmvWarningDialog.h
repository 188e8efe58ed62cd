#pragma once
// The message dialog and the message list, and the service that shows every message of the
// system through them (InstallWarningDialog). What the dialog shows and its countdown live in
// TWarningDialogModel (base/QmvWarningModel.h); the window mirrors the model.
#include <QDialog>
#include <QLabel>

#include "base/QmvWarningModel.h"

class QProgressBar;
class TqmvPanel;
class QTimer;
class TqmvColorButton;
class TqmvHtmlCheckBox;
class TqmvHtmlLabel;
class TqmvHTMListbox;

// A label that reports clicks (the countdown label stops the countdown).
class TClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent*) override { emit clicked(); }
};

class TeQmvWarningDialog : public QDialog {
    Q_OBJECT
public:
    explicit TeQmvWarningDialog(const WarningRequest& request, QWidget* parent = nullptr);

    TWarningDialogModel& Model() { return m_model; }
    // A tick of Timer1 at the clock's present instant.
    void Timer1Timer();
    // The countdown stops (the "?" button, the countdown label, a click on the form).
    void lbCzasClick();
    // Nobody will answer (the program ends on a signal): closes as its countdown would, the
    // message logged.
    Q_INVOKABLE void leaveUnanswered();

    TqmvPanel* Panel2;
    QLabel* iStop;
    TqmvPanel* panelLB;
    TqmvHtmlLabel* lb;
    QProgressBar* Gauge1;
    TqmvPanel* pBottom;
    TClickLabel* lbCzas;
    TqmvHtmlCheckBox* cbDontShowAgain;
    TqmvColorButton* bOK;
    TqmvColorButton* bAnuluj;
    TqmvColorButton* bStoj;
    QTimer* Timer1;

protected:
    void showEvent(QShowEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

    // The button Enter presses: "Nie" for a destructive question, else OK; none for a
    // question that needs an explicit answer.
    TqmvColorButton* defaultButton() const {
        return m_model.Explicit ? nullptr : m_model.Destructive ? bAnuluj : bOK;
    }

private:
    void apply();
    void fitToText();
    void focusMoved(QWindow* now);

    TWarningDialogModel m_model;
    bool m_shown = false;
    bool m_wasActive = false;
};

class TeQmvMessageListBox : public QDialog {
    Q_OBJECT
public:
    TeQmvMessageListBox(const QString& caption, const QString& titleHtml, const QString& lines,
                        QWidget* parent = nullptr);

    QLabel* iStop;
    TqmvHtmlLabel* lbTYtul;
    TqmvHTMListbox* lb;
    TqmvColorButton* bkOK;
    TqmvColorButton* bAnuluj;
};

// Shows every message through the dialog (and the backup copies' plain question through the
// system's OK/Cancel box). The programs install it at start; tests keep their scripted one.
class TQmvWarningDialogService : public IWarningService {
public:
    int showDialog(const WarningRequest& request) override;
    bool showMessageList(const QString& caption, const QString& titleHtml, const QString& lines) override;
};

void InstallWarningDialog();
