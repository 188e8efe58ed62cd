#pragma once
// Steps a test of a real program gives it through the environment (QMV_TEST_STEPS, steps
// separated by '|'): the program runs them one after another, each once it can, whatever
// window is open: "click:NAME" clicks the button or triggers the menu command of that object
// name, "type:NAME=TEXT" types the text into the field of that name key by key. Each step done
// is logged (debug), then "The test steps are done".

// Starts the steps when the variable is set (after the application object); a build without
// the test hooks (QMV_TEST_HOOKS off) runs none.
void RunStepsFromEnvironment();
