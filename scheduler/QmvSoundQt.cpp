// The planner's sounds through Qt Multimedia: sound files and the speaker's square-wave tones.
// Built as a module of its own that the program loads at its first sound (scheduler/QmvSound),
// so a program starts without Qt Multimedia.
#include "scheduler/QmvSound.h"
#include "platform/QmvModule.h"

// Plays sound files with a media player on the caller's side and tones through an audio sink in a
// separate thread, behind one output object. Setting a tone stores its frequency in an atomic
// value and queues a start to the worker; the sink then pulls samples from a device that reads
// that value at each request, so a change of pitch needs no restart. Player and speaker thread are
// created at first use, once the application object exists.
QMV_MODULE_TAG(QMV_WERSJA_MODULU_DZWIEKU);

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace zapamietak {

namespace {

// An endless square wave at the frequency the speaker is set to (0: silence).
class ToneDevice : public QIODevice {
public:
    ToneDevice(const QAudioFormat& format, const std::atomic<double>& hz) : m_format(format), m_hz(hz) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    // A fixed 1048576 bytes, since the wave is made on demand and never runs out.
    qint64 bytesAvailable() const override { return 1 << 20; }

protected:
    qint64 readData(char* data, qint64 maxlen) override {
        const int channels = std::max(1, m_format.channelCount());
        const int bytesPerSample = m_format.bytesPerSample();
        if (bytesPerSample <= 0) return 0;
        // Whole frames only: 4097 bytes of 16-bit mono give 2048 frames, and the odd byte stays
        // out of the returned count.
        const int frames = int(maxlen / (bytesPerSample * channels));
        m_mono.resize(size_t(std::max(frames, 0)));
        // The frequency is read once per request, so it holds for the whole block; m_phase carries
        // over, so the wave runs on unbroken between blocks.
        FillSquareWave(m_mono.data(), frames, m_hz.load(), m_format.sampleRate(), m_phase, 6000);
        char* p = data;
        for (int i = 0; i < frames; ++i) {
            for (int c = 0; c < channels; ++c) {
                const int16_t v = m_mono[size_t(i)];
                // The device's preferred format may not be 16-bit, so each sample is converted:
                // 6000 becomes 151 as UInt8 (128 + 23), 393216000 as Int32 and about 0.183 as
                // Float.
                switch (m_format.sampleFormat()) {
                case QAudioFormat::UInt8: {
                    const uint8_t b = uint8_t(128 + v / 256);
                    std::memcpy(p, &b, 1);
                    break;
                }
                case QAudioFormat::Int16:
                    std::memcpy(p, &v, 2);
                    break;
                case QAudioFormat::Int32: {
                    const int32_t w = int32_t(v) << 16;
                    std::memcpy(p, &w, 4);
                    break;
                }
                case QAudioFormat::Float: {
                    const float f = float(v) / 32768.0f;
                    std::memcpy(p, &f, 4);
                    break;
                }
                default:
                    std::memset(p, 0, size_t(bytesPerSample));
                    break;
                }
                p += bytesPerSample;
            }
        }
        return p - data;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QAudioFormat m_format;
    const std::atomic<double>& m_hz;
    std::vector<int16_t> m_mono;
    double m_phase = 0;
};

// Lives in the speaker's own thread, so the tone goes on while the caller waits.
class SpeakerWorker : public QObject {
public:
    explicit SpeakerWorker(const std::atomic<double>& hz) : m_hz(hz) {}

    void start() {
        // A running sink is left alone, as it picks up the new frequency by itself; only a missing
        // or stopped one is built anew.
        if (m_sink && m_sink->state() != QAudio::StoppedState) return;
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) return;
        QAudioFormat format;
        format.setSampleRate(22050);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format)) format = device.preferredFormat();
        // The old sink goes before the device it reads from is replaced.
        m_sink.reset();
        m_source = std::make_unique<ToneDevice>(format, m_hz);
        m_sink = std::make_unique<QAudioSink>(device, format);
        // 60000 microseconds: at 22050 Hz, 16-bit mono, that is 1323 frames or 2646 bytes. Samples
        // already buffered keep the old frequency, so a longer buffer would delay each change of
        // tone.
        m_sink->setBufferSize(format.bytesForDuration(60000));
        m_sink->start(m_source.get());
    }
    // The stream closes a little after the speaker goes quiet, so a tune plays without gaps.
    void stopLater() {
        // The frequency is checked again when the timer fires: a tone set within those 250 ms
        // keeps the stream open.
        QTimer::singleShot(250, this, [this] {
            if (m_hz.load() <= 0) release();
        });
    }
    void release() {
        if (m_sink) m_sink->stop();
        m_sink.reset();
        m_source.reset();
    }

private:
    const std::atomic<double>& m_hz;
    std::unique_ptr<ToneDevice> m_source;
    std::unique_ptr<QAudioSink> m_sink;
};

class QtSoundOutput : public ISoundOutput {
public:
    ~QtSoundOutput() override { shutDown(); }

    void playFile(const QString& path) override {
        if (!ensurePlayer()) return;
        m_player->stop();
        m_player->setSource(QUrl::fromLocalFile(path));
        m_player->play();
    }
    void stop() override {
        if (m_player) m_player->stop();
    }
    // The program's own output opens files and waits; these two are never asked for here.
    void openFile(const QString&) override {}
    void speakerOn(double hz) override {
        m_hz.store(hz);
        if (!ensureSpeaker()) return;
        // With the worker as context the lambda runs in the speaker's thread, where the sink has
        // to live; the caller does not wait for it.
        QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->start(); }, Qt::QueuedConnection);
    }
    void speakerOff() override {
        m_hz.store(0);
        if (!m_worker) return;
        QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->stopLater(); }, Qt::QueuedConnection);
    }
    void wait(double) override {}

    void shutDown() {
        if (m_thread) {
            if (m_worker) {
                // Blocks until the sink is closed in its own thread. That thread's event loop must
                // still run to take the call, so this comes before quit.
                QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->release(); }, Qt::BlockingQueuedConnection);
                m_worker->deleteLater();
                m_worker = nullptr;
            }
            m_thread->quit();
            m_thread->wait();
            m_thread.reset();
        }
        delete m_player;
        delete m_audio;
        m_player = nullptr;
        m_audio = nullptr;
    }

private:
    bool ensurePlayer() {
        if (m_player) return true;
        if (!QCoreApplication::instance()) return false;
        m_audio = new QAudioOutput;
        m_player = new QMediaPlayer;
        m_player->setAudioOutput(m_audio);
        return true;
    }
    bool ensureSpeaker() {
        if (m_worker) return true;
        if (!QCoreApplication::instance()) return false;
        m_thread = std::make_unique<QThread>();
        m_thread->setObjectName(QStringLiteral("speaker"));
        m_worker = new SpeakerWorker(m_hz);
        m_worker->moveToThread(m_thread.get());
        m_thread->start();
        return true;
    }

    // Shared by both threads without a lock. The worker and its tone device hold references to it,
    // so they must end before this object does; shutDown sees to that.
    std::atomic<double> m_hz{0};
    std::unique_ptr<QThread> m_thread;
    SpeakerWorker* m_worker = nullptr;
    QAudioOutput* m_audio = nullptr;
    QMediaPlayer* m_player = nullptr;
};

}  // namespace

}  // namespace zapamietak

// A new output; the caller owns it.
extern "C" Q_DECL_EXPORT zapamietak::ISoundOutput* qmvUtworzWyjscieDzwieku() { return new zapamietak::QtSoundOutput; }
