#pragma once
// The program's end on a signal begun while a modal window is open in its real loop: the
// window is driven first (typed in), then the end begins (BeginProgramEnd) as an end
// signal's notifier would begin it. Should the end leave a window open, the guard closes it
// and the test is told.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

#include "base/EndOnSignal.h"
#include "base/QmvWarning.h"
#include "controls/QmvModal.h"

// Runs `open` (it opens the window and returns once it closed); inside, `drive` gets the window
// on top, then the end begins. The end is forgotten afterwards.
template <class Window>
void KoniecPrzyOknie(const std::function<void()>& open, const std::function<void(Window&)>& drive) {
    const ModalRunner old = SetModalRunner({});
    bool driven = false, stuck = false;
    QTimer start;
    start.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, [&] {
        auto* w = dynamic_cast<Window*>(QApplication::activeModalWidget());
        if (!w) {
            start.start(10);
            return;
        }
        driven = true;
        drive(*w);
        BeginProgramEnd();
    });
    start.start(0);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        stuck = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(mrCancel);
    });
    guard.start(20000);
    open();
    guard.stop();
    start.stop();
    ResetProgramEnd();
    SetModalRunner(old);
    EXPECT_TRUE(driven);
    EXPECT_FALSE(stuck);
}
