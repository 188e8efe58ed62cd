#pragma once
// What the controls bring to a program's start-up: the message dialog as the message
// service, the splash window behind the start-up's splash hooks, the colour hook's rules for
// the maker's controls, and the steps a test gives through the environment.
#include "base/DsystemStartup.h"

// Fills the program's services and splash hooks (services it already has run after these).
void UseQmvControls(TQmvProgram& program);
// The colour hook's rules for the mini-HTML controls and the colour buttons (once).
void RegisterControlsRecolourRules();
