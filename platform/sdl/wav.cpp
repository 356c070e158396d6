// RIFF WAVE reading: walks the chunks, takes the first "fmt " and "data" chunks and checks
// the format against what the players can convert (PCM of 8, 16 or 32 bits, or 32-bit
// float, in the plain or the extensible format chunk).
#include "platform/sdl/wav.h"

#include <cstring>

namespace {

constexpr std::uint16_t TAG_PCM = 1;
constexpr std::uint16_t TAG_FLOAT = 3;
constexpr std::uint16_t TAG_EXTENSIBLE = 0xFFFE;

std::uint16_t U16(const std::uint8_t *p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t U32(const std::uint8_t *p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool IsTag(const std::uint8_t *p, const char *pszTag) {
    return std::memcmp(p, pszTag, 4) == 0;
}

} // namespace

std::optional<WavSound> ParseWav(const std::uint8_t *pData, std::size_t nSize) {
    if (pData == nullptr || nSize < 12 || !IsTag(pData, "RIFF") || !IsTag(pData + 8, "WAVE"))
        return std::nullopt;
    // The RIFF size field is often wrong in files written by simple tools; the chunks are
    // read up to the real end of the bytes instead.
    const std::uint8_t *pFormat = nullptr;
    std::size_t nFormat = 0;
    const std::uint8_t *pSamples = nullptr;
    std::size_t nSamples = 0;
    std::size_t nPos = 12;
    while (nSize - nPos >= 8 && (pFormat == nullptr || pSamples == nullptr)) {
        const std::uint8_t *pChunk = pData + nPos;
        std::size_t nBody = U32(pChunk + 4);
        std::size_t nLeft = nSize - nPos - 8;
        if (IsTag(pChunk, "fmt ") && pFormat == nullptr) {
            // A format chunk must be whole.
            if (nBody > nLeft)
                return std::nullopt;
            pFormat = pChunk + 8;
            nFormat = nBody;
        } else if (IsTag(pChunk, "data") && pSamples == nullptr) {
            pSamples = pChunk + 8;
            nSamples = nBody < nLeft ? nBody : nLeft;
        }
        if (nBody >= nLeft)
            break;
        // Chunks are padded to an even length. nBody < nLeft, so this stays within nSize.
        nPos += 8 + nBody + (nBody & 1);
    }
    if (pFormat == nullptr || pSamples == nullptr || nFormat < 16)
        return std::nullopt;

    std::uint16_t nTag = U16(pFormat);
    const unsigned nChannels = U16(pFormat + 2);
    const std::uint32_t nRate = U32(pFormat + 4);
    const unsigned nBlockAlign = U16(pFormat + 12);
    const unsigned nBits = U16(pFormat + 14);
    // The extensible chunk names its encoding in the first two bytes of its sub-format.
    if (nTag == TAG_EXTENSIBLE) {
        if (nFormat < 40)
            return std::nullopt;
        nTag = U16(pFormat + 24);
    }

    WavSound sound{};
    if (nTag == TAG_PCM && nBits == 8)
        sound.encoding = WavSound::Encoding::Unsigned8;
    else if (nTag == TAG_PCM && nBits == 16)
        sound.encoding = WavSound::Encoding::Signed16;
    else if (nTag == TAG_PCM && nBits == 32)
        sound.encoding = WavSound::Encoding::Signed32;
    else if (nTag == TAG_FLOAT && nBits == 32)
        sound.encoding = WavSound::Encoding::Float32;
    else
        return std::nullopt;
    if (nChannels < 1 || nChannels > WavSound::MAX_CHANNELS)
        return std::nullopt;
    // Rates far below anything audible would be stretched by a huge factor on conversion.
    if (nRate < WavSound::MIN_RATE || nRate > WavSound::MAX_RATE)
        return std::nullopt;
    const unsigned nFrame = nChannels * (nBits / 8);
    if (nBlockAlign != nFrame)
        return std::nullopt;

    sound.channels = static_cast<int>(nChannels);
    sound.rate = static_cast<int>(nRate);
    sound.pSamples = pSamples;
    sound.nBytes = nSamples / nFrame * nFrame;
    if (sound.nBytes == 0)
        return std::nullopt;
    return sound;
}
