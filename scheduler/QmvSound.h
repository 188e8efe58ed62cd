#pragma once
// What the planner's sounds play through: sound files, the desktop's opener and a speaker
// that plays square-wave tones. The built-in output uses Qt Multimedia, loaded at the first
// sound; with no audio device nothing is heard and nothing fails. Tests install their own.
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>

// The version tag of the sound module (platform/QmvModule.h): raise the number when
// ISoundOutput changes.
#define QMV_WERSJA_MODULU_DZWIEKU "qmvdzwiek 2"

namespace zapamietak {

class ISoundOutput {
public:
    virtual ~ISoundOutput() = default;
    // Starts a sound file and returns at once; a file that cannot be played stays silent.
    virtual void playFile(const QString& path) = 0;
    // Stops the sound file that plays, if any.
    virtual void stop() = 0;
    // Opens a file with the desktop's program for it, without waiting.
    virtual void openFile(const QString& path) = 0;
    // The speaker sounds a square wave of hz until speakerOff.
    virtual void speakerOn(double hz) = 0;
    virtual void speakerOff() = 0;
    // Waits, processing no events meanwhile.
    virtual void wait(double seconds) = 0;
};

// Installs an output (nullptr: the built-in one); returns the one installed before.
ISoundOutput* SetSoundOutput(ISoundOutput* output);
ISoundOutput& SoundOutput();

// Fills frames samples (16-bit, mono) of a square wave of hz at sampleRate, starting at
// phase (a fraction of the period, carried on to the next call). hz <= 0 gives silence.
inline void FillSquareWave(int16_t* out, int frames, double hz, int sampleRate, double& phase, int16_t amplitude) {
    if (hz <= 0 || sampleRate <= 0) {
        std::fill(out, out + frames, int16_t(0));
        phase = 0;
        return;
    }
    const double step = hz / sampleRate;
    for (int i = 0; i < frames; ++i) {
        out[i] = phase < 0.5 ? amplitude : int16_t(-amplitude);
        phase += step;
        phase -= std::floor(phase);
    }
}

}  // namespace zapamietak
