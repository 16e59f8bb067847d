/*
 * Turns a mono or stereo sound file into an MP3 by passing blocks of 16-bit samples through LAME
 * into a QSaveFile. The target changes only at the final commit, so every earlier return leaves it
 * as it was. The two closers release the input and the encoder on each of these ways out.
 */
#include "media/mp3_encoder.h"

#include <lame/lame.h>
#include <sndfile.h>

#include <QFile>
#include <QSaveFile>
#include <memory>
#include <vector>
#include "platform/qstring_path.h"

namespace maker {
namespace {

// A frame holds one sample per channel, so a stereo block is 8192 samples. The output buffer for a
// block comes to 5120 + 7200 = 12320 bytes.
constexpr int kBlockFrames = 4096;
constexpr int kBitrate = 128;

struct SndCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
struct LameCloser {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

}  // namespace

bool EncodeToMp3(const QString& input, const QString& mp3) {
    SF_INFO info{};
    const std::unique_ptr<SNDFILE, SndCloser> in(sf_open(platform::PathBytesFromQString(input).constData(), SFM_READ, &info));
    if (!in || info.channels < 1 || info.channels > 2 || info.samplerate <= 0) return false;
    const std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
    if (!lame) return false;
    lame_set_in_samplerate(lame.get(), info.samplerate);
    lame_set_num_channels(lame.get(), info.channels);
    lame_set_mode(lame.get(), info.channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame.get(), kBitrate);
    lame_set_quality(lame.get(), 5);
    // Checks and applies the settings above, so it has to follow them and precede the first
    // encoding call.
    if (lame_init_params(lame.get()) < 0) return false;

    QSaveFile out(mp3);
    if (!out.open(QIODevice::WriteOnly)) return false;
    std::vector<short> samples(static_cast<std::size_t>(kBlockFrames) * static_cast<std::size_t>(info.channels));
    // LAME's own bound for the output of one call: 1.25 × samples + 7200 bytes.
    std::vector<unsigned char> encoded(static_cast<std::size_t>(kBlockFrames) * 5 / 4 + 7200);
    for (;;) {
        const sf_count_t frames = sf_readf_short(in.get(), samples.data(), kBlockFrames);
        if (frames <= 0) break;
        // The interleaved call expects two channels, so mono takes the other one. Both count
        // frames, not single samples.
        const int n = info.channels == 1
                          ? lame_encode_buffer(lame.get(), samples.data(), samples.data(), static_cast<int>(frames),
                                               encoded.data(), static_cast<int>(encoded.size()))
                          : lame_encode_buffer_interleaved(lame.get(), samples.data(), static_cast<int>(frames),
                                                           encoded.data(), static_cast<int>(encoded.size()));
        // Zero bytes is a normal result: LAME holds samples back until it can complete an MP3
        // frame.
        if (n < 0 || out.write(reinterpret_cast<const char*>(encoded.data()), n) != n) return false;
    }
    // The read loop ends alike at the end of the file and at a read error; only this tells them
    // apart.
    if (sf_error(in.get()) != SF_ERR_NO_ERROR) return false;
    // Fetches what LAME still holds back; without it the end of the sound would be lost.
    const int n = lame_encode_flush(lame.get(), encoded.data(), static_cast<int>(encoded.size()));
    if (n < 0 || out.write(reinterpret_cast<const char*>(encoded.data()), n) != n) return false;
    return out.commit();
}

}  // namespace maker
