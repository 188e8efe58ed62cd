#pragma once
// Modal windows. Every modal dialog of the controls runs through ExecModal, so tests can
// drive a dialog without a modal loop. A button's modal result is given to its dialog the
// class library's way: set before the button's click handlers run, which may clear it.
#include <QDialog>
#include <functional>

// Runs the dialog and gives back its result; 0 counts as mrCancel (closed by its frame).
using ModalRunner = std::function<int(QDialog& dialog)>;
ModalRunner SetModalRunner(ModalRunner runner);
int ExecModal(QDialog& dialog);

// The window a new modal window belongs to: the modal window on top, else the active one.
QWidget* OknoNaWierzchu();

// The result a click is about to give the dialog that holds the widget; a handler sets
// mrNone to keep the dialog open.
void SetPendingModalResult(QWidget* widget, int result);
int PendingModalResult(QWidget* widget);
