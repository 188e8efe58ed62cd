#pragma once
// Records what is logged through Qt's logging while it lives (the messages are not printed),
// so a test can check that a failure that was caught and dropped was logged.
#include <QString>
#include <QtGlobal>
#include <vector>

class LogCapture {
public:
    struct Message {
        QtMsgType type;
        QString category;
        QString text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The messages of a category at a level, in order.
    std::vector<Message> of(const QString& category, QtMsgType type) const;

    std::vector<Message> messages;

private:
    QtMessageHandler m_previous = nullptr;
};
