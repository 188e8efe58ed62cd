#pragma once
// The desktop's side of the address opener (platform/QmvUrlOpener.h): QDesktopServices, which
// hands an address to the desktop's default program without a shell command line.
void InstallDesktopUrlOpener();
