// libFuzzer target for the WAV reader of the sound player. Aborts when an accepted file's
// samples lie outside the input, are not whole frames, or its format is out of range; every
// sample byte is read, so the sanitizers see a range that overruns the input.
#include "platform/sdl/wav.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pData, std::size_t nSize) {
    std::optional<WavSound> wav = ParseWav(pData, nSize);
    if (!wav)
        return 0;
    const int nBytesPerSample = wav->encoding == WavSound::Encoding::Unsigned8  ? 1
                                : wav->encoding == WavSound::Encoding::Signed16 ? 2
                                                                                : 4;
    const std::size_t nFrame = static_cast<std::size_t>(nBytesPerSample) * wav->channels;
    const bool bInside = wav->pSamples >= pData + 12 && wav->nBytes <= nSize &&
                         wav->pSamples + wav->nBytes <= pData + nSize;
    const bool bFormat = wav->channels >= 1 && wav->channels <= WavSound::MAX_CHANNELS &&
                         wav->rate >= WavSound::MIN_RATE && wav->rate <= WavSound::MAX_RATE;
    if (!bInside || !bFormat || wav->nBytes == 0 || wav->nBytes % nFrame != 0) {
        std::fprintf(stderr, "bad sound: %d channels at %d Hz, %zu bytes at offset %td of %zu\n",
                     wav->channels, wav->rate, wav->nBytes, wav->pSamples - pData, nSize);
        std::abort();
    }
    unsigned nSum = 0;
    for (std::size_t i = 0; i < wav->nBytes; ++i)
        nSum += wav->pSamples[i];
    // Keeps the reads from being optimised away.
    volatile unsigned nSink = nSum;
    (void)nSink;
    return 0;
}
