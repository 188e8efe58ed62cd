/*
 * Qt's message handler is a plain function, so it reaches the living capture through one global
 * pointer, set before the handler goes in.
 */
#include "common/LogCapture.h"

namespace {

LogCapture* g_capture = nullptr;

void record(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (g_capture)
        g_capture->messages.push_back({type, QString::fromUtf8(context.category ? context.category : ""), text});
}

}  // namespace

LogCapture::LogCapture() {
    g_capture = this;
    m_previous = qInstallMessageHandler(record);
}

LogCapture::~LogCapture() {
    qInstallMessageHandler(m_previous);
    // One capture at a time: an inner one ending here would leave the outer recording nothing.
    g_capture = nullptr;
}

std::vector<LogCapture::Message> LogCapture::of(const QString& category, QtMsgType type) const {
    std::vector<Message> found;
    for (const Message& m : messages)
        if (m.category == category && m.type == type) found.push_back(m);
    return found;
}
