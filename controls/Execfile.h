#pragma once
// The settings of the program-launcher component that the installer's form carries: how the
// program's window would show, whether to wait for it, and its priority. The component
// launches nothing.
struct TExecFile {
    enum class WindowStyle { Normal, Minimized, Maximized, Hidden };
    enum class WaitStyle { NoWait, Wait, WaitProcessingMessages };
    enum class Priority { Idle, Normal, High, RealTime };

    WindowStyle Window = WindowStyle::Normal;
    WaitStyle Wait = WaitStyle::NoWait;
    Priority PriorityClass = Priority::Normal;
};
