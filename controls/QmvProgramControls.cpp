/*
 * Ties the controls to a program's start-up by filling its service and splash hooks.
 * UseQmvControls only stores functions; the message dialog, the recolour rules and the
 * environment's steps take effect when the program calls its services. Each recolour rule casts
 * the widget it gets to its control class and gives it system colours.
 */
#include "controls/QmvProgramControls.h"

#include <QWidget>

#include "controls/QmvClickableLabel.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvPanel.h"
#include "controls/QmvWarningDialog.h"
#include "controls/Splash.h"
#include "controls/StepsFromEnvironment.h"

namespace {

// Sets three roles because widgets draw their text with different ones: labels with WindowText,
// lists and edits with Text, buttons with ButtonText. Starting from the widget's own palette keeps
// its other colours.
void fontColour(QWidget* w, TColor c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, ColorToQColor(c));
    p.setColor(QPalette::Text, ColorToQColor(c));
    p.setColor(QPalette::ButtonText, ColorToQColor(c));
    w->setPalette(p);
}

}  // namespace

void RegisterControlsRecolourRules() {
    // Further calls return here, so no rule is registered twice.
    static bool done = false;
    if (done) return;
    done = true;
    // The static casts in these rules hold only if a rule is run on widgets of the class it is
    // registered for.
    RegisterRecolourRule(&TqmvPanel::staticMetaObject,
                         [](QWidget* w) { static_cast<TqmvPanel*>(w)->SetColor(clBtnFace); });
    RegisterRecolourRule(&TqmvClickableLabel::staticMetaObject, [](QWidget* w) {
        static_cast<TqmvClickableLabel*>(w)->SetColor(clCaptionText);
        fontColour(w, clActiveCaption);
    });
    RegisterRecolourRule(&TqmvHTMListbox::staticMetaObject, [](QWidget* w) {
        auto* l = static_cast<TqmvHTMListbox*>(w);
        l->SetColor(clWindow);
        l->SetURLColor(clWindowText);
        fontColour(w, clActiveCaption);
        l->SetSelectionColor(clHighlight);
        l->SetSelectionFontColor(clHighlightText);
    });
    RegisterRecolourRule(&TqmvHTMLComboBox::staticMetaObject, [](QWidget* w) {
        auto* c = static_cast<TqmvHTMLComboBox*>(w);
        c->SetColor(clWindow);
        c->SetURLColor(clWindowText);
        fontColour(w, clWindowText);
        c->SetSelectionColor(clHighlight);
        c->SetSelectionFontColor(clHighlightText);
    });
    RegisterRecolourRule(&TqmvHtmlLabel::staticMetaObject, [](QWidget* w) {
        auto* l = static_cast<TqmvHtmlLabel*>(w);
        l->SetURLColor(clWindowText);
        fontColour(w, clWindowText);
    });
    RegisterRecolourRule(&TqmvCustomColorButton::staticMetaObject, [](QWidget* w) {
        static_cast<TqmvCustomColorButton*>(w)->SetColor(clBtnShadow);
        fontColour(w, clWindow);
    });
}

void UseQmvControls(TQmvProgram& program) {
    // The earlier services are copied before the hook is replaced; calling program.services inside
    // the new function would make it call itself without end.
    std::function<void()> own = program.services;
    program.services = [own] {
        // The dialog goes in first, so that a message from the later steps or from the program's
        // own services finds it in place.
        InstallWarningDialog();
        RegisterControlsRecolourRules();
        RunStepsFromEnvironment();
        // Calling an empty std::function throws, so a program without services of its own is
        // skipped.
        if (own) own();
    };
    program.splash = &ShowSplash;
    program.splashText = &SetSplashText;
    program.splashPreparing = &SplashPreparing;
    program.splashFini = &FreeSplash;
}
