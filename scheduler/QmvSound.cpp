#include "scheduler/QmvSound.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/QmvModule.h"
#include "scheduler/ZapamietakLog.h"

namespace zapamietak {

namespace {

// Sound files and the speaker go through the module of scheduler/QmvSoundQt.cpp (Qt
// Multimedia), loaded at the first sound; files open and waits pass without it. When the
// module cannot be loaded nothing is heard and nothing fails.
class BuiltInOutput : public ISoundOutput {
public:
    void playFile(const QString& path) override {
        if (ISoundOutput* o = media()) o->playFile(path);
    }
    void stop() override {
        if (m_media) m_media->stop();
    }
    void openFile(const QString& path) override { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
    void speakerOn(double hz) override {
        if (ISoundOutput* o = media()) o->speakerOn(hz);
    }
    void speakerOff() override {
        if (m_media) m_media->speakerOff();
    }
    void wait(double seconds) override {
        if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }

private:
    ISoundOutput* media() {
        if (m_media || m_tried || !QCoreApplication::instance()) return m_media.get();
        m_tried = true;
        // Beside the program only; the loader logs why it refuses one.
        using Create = ISoundOutput* (*)();
        if (auto create = reinterpret_cast<Create>(qmvmodule::LoadModuleEntry(
                QStringLiteral("qmvdzwiek"), QMV_WERSJA_MODULU_DZWIEKU, "qmvUtworzWyjscieDzwieku"))) {
            m_media.reset(create());
            return m_media.get();
        }
        qCWarning(lcZapamietak) << "No sound: the sound module cannot be loaded";
        return nullptr;
    }

    std::unique_ptr<ISoundOutput> m_media;  // the module stays loaded for the program's life
    bool m_tried = false;
};

BuiltInOutput* g_builtIn = nullptr;
ISoundOutput* g_output = nullptr;

// The built-in output goes with the application object, while Qt still runs.
void releaseBuiltIn() {
    delete g_builtIn;
    g_builtIn = nullptr;
}

}  // namespace

ISoundOutput* SetSoundOutput(ISoundOutput* output) {
    ISoundOutput* old = g_output;
    g_output = output;
    return old;
}

ISoundOutput& SoundOutput() {
    if (g_output) return *g_output;
    if (!g_builtIn) {
        g_builtIn = new BuiltInOutput;
        qAddPostRoutine(releaseBuiltIn);
    }
    return *g_builtIn;
}

}  // namespace zapamietak
