#include "controls/TypedValueEdit.h"

#include <QWidget>

bool TakeTypedValues(QWidget* widget) {
    QWidget* okno = widget ? widget->window() : nullptr;
    if (!okno) return true;
    for (QWidget* w : okno->findChildren<QWidget*>()) {
        auto* e = dynamic_cast<ITypedValueEdit*>(w);
        if (e && w->window() == okno && !e->TakeValue()) return false;
    }
    return true;
}
