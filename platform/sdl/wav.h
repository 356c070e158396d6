// The sound files' format: RIFF WAVE with uncompressed samples. Finds the format and the
// samples inside the file's bytes, checking every field against the data that is there,
// so a broken, cut or unsupported file gives no sound rather than a wild read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

struct WavSound {
    enum class Encoding { Unsigned8, Signed16, Signed32, Float32 }; // little-endian samples
    Encoding encoding;
    int channels;                 // 1 to 8, interleaved
    int rate;                     // frames per second, MIN_RATE to MAX_RATE
    const std::uint8_t *pSamples; // inside the bytes that were read
    std::size_t nBytes;           // whole frames only, never 0

    static constexpr int MAX_CHANNELS = 8;
    static constexpr int MIN_RATE = 1000;
    static constexpr int MAX_RATE = 384000;
};

// The file's samples, or nothing when the bytes are not a playable WAVE file. A data chunk
// cut short by the end of the file gives the whole frames that are there.
std::optional<WavSound> ParseWav(const std::uint8_t *pData, std::size_t nSize);
