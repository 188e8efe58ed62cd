#pragma once
// The base unit: formatting, text, dates and calendar, shell routines and the common
// start-up. Each area has its own header; this one brings them all.
#if __has_include("base/DsystemFormat.h")
#include "base/DsystemFormat.h"
#endif
#if __has_include("base/DsystemText.h")
#include "base/DsystemText.h"
#endif
#if __has_include("base/DsystemDates.h")
#include "base/DsystemDates.h"
#endif
#if __has_include("base/DsystemShell.h")
#include "base/DsystemShell.h"
#endif
#if __has_include("base/DsystemStartup.h")
#include "base/DsystemStartup.h"
#endif
