// The WAV reader under the sound player: the formats it accepts and what it makes of
// files that are cut short or laid out unusually. Files it must refuse are played
// through the player itself in bad_sound_test.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/mkassets/bytes.h"

#include "platform/sdl/wav.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies exactly four characters with no terminator, as every RIFF tag is four bytes.
void PutTag(Bytes &b, const char *tag) {
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(tag[i]));
}
// Writes a chunk as tag, 32-bit body size (not counting the pad) and body, plus one zero pad byte
// when the size is odd so the next chunk starts at an even offset; the five-byte INFO body takes 8
// + 5 + 1 = 14 bytes.
void PutChunk(Bytes &b, const char *tag, const Bytes &body) {
    PutTag(b, tag);
    Put32(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2)
        b.push_back(0);
}

// Builds a fmt chunk body of 16 bytes, or 40 when extensible; the block align is channels * bits /
// 8, so 2 channels of 16 bits give 4 bytes a frame.
Bytes Format(std::uint16_t tag, int channels, std::uint32_t rate, int bits, bool extensible) {
    Bytes f;
    const std::uint32_t align = static_cast<std::uint32_t>(channels * bits / 8);
    // An extensible chunk carries 0xFFFE here and moves the real encoding tag into the sub-format
    // below.
    Put16(f, extensible ? 0xFFFE : tag);
    Put16(f, static_cast<std::uint32_t>(channels));
    Put32(f, rate);
    Put32(f, rate * align);
    Put16(f, align);
    Put16(f, static_cast<std::uint32_t>(bits));
    if (extensible) {
        // 22 extra bytes: valid bits (2), channel mask (4) and the 16-byte sub-format.
        Put16(f, 22);
        Put16(f, static_cast<std::uint32_t>(bits));
        Put32(f, 0);   // channel mask
        Put16(f, tag); // the sub-format's first two bytes name the encoding
        // Zero-fills the remaining 14 of the sub-format's 16 bytes.
        f.resize(f.size() + 14);
    }
    return f;
}

// A WAVE file of the given chunks, in order.
Bytes Riff(const std::vector<std::pair<const char *, Bytes>> &chunks) {
    // The RIFF size counts everything after the 8-byte RIFF header, starting with "WAVE".
    Bytes body;
    PutTag(body, "WAVE");
    for (const auto &[tag, data] : chunks)
        PutChunk(body, tag, data);
    Bytes b;
    PutTag(b, "RIFF");
    Put32(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// A varying byte pattern (1, 14, 27, ...) that wraps modulo 256.
Bytes Samples(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = std::uint8_t(i * 13 + 1);
    return b;
}

} // namespace

TEST(WavReader, accepts_the_uncompressed_formats_and_finds_the_samples) {
    using E = WavSound::Encoding;
    // samplesAt is the expected offset of the first sample byte from the start of the file, and
    // bytes the expected sample length.
    struct Case {
        const char *name;
        Bytes file;
        E encoding;
        int channels, rate;
        std::size_t samplesAt, bytes;
    };
    const Bytes info = {'I', 'N', 'F', 'O', 'x'}; // odd length: padded to six bytes
    // Offsets: 12 (RIFF header and WAVE) + 8 + 16 (fmt) + 8 (data header) = 44; an extensible fmt
    // makes it 12 + 8 + 40 + 8 = 68; the padded LIST adds 14, giving 58; data first gives 12 + 8 =
    // 20. With 4-byte frames, 103 bytes keep 25 frames = 100.
    const Case cases[] = {
        {"16-bit mono", Riff({{"fmt ", Format(1, 1, 22050, 16, false)}, {"data", Samples(100)}}),
         E::Signed16, 1, 22050, 44, 100},
        {"8-bit stereo", Riff({{"fmt ", Format(1, 2, 11025, 8, false)}, {"data", Samples(64)}}),
         E::Unsigned8, 2, 11025, 44, 64},
        {"32-bit integer", Riff({{"fmt ", Format(1, 2, 48000, 32, false)}, {"data", Samples(80)}}),
         E::Signed32, 2, 48000, 44, 80},
        {"float, extensible chunk",
         Riff({{"fmt ", Format(3, 2, 44100, 32, true)}, {"data", Samples(64)}}), E::Float32, 2,
         44100, 68, 64},
        {"an odd-length chunk before the format",
         Riff({{"LIST", info}, {"fmt ", Format(1, 1, 8000, 16, false)}, {"data", Samples(10)}}),
         E::Signed16, 1, 8000, 58, 10},
        {"samples before the format",
         Riff({{"data", Samples(10)}, {"fmt ", Format(1, 1, 8000, 16, false)}}), E::Signed16, 1,
         8000, 20, 10},
        {"half a frame at the end is dropped",
         Riff({{"fmt ", Format(1, 2, 22050, 16, false)}, {"data", Samples(103)}}), E::Signed16, 2,
         22050, 44, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<WavSound> wav = ParseWav(c.file.data(), c.file.size());
        ASSERT_TRUE(wav.has_value());
        EXPECT_EQ(wav->encoding, c.encoding);
        EXPECT_EQ(wav->channels, c.channels);
        EXPECT_EQ(wav->rate, c.rate);
        // pSamples points into the caller's buffer, so its distance from the buffer's start is the
        // sample offset.
        EXPECT_EQ(wav->pSamples - c.file.data(), static_cast<std::ptrdiff_t>(c.samplesAt));
        EXPECT_EQ(wav->nBytes, c.bytes);
    }
}

TEST(WavReader, a_file_cut_inside_its_samples_gives_the_whole_frames_that_are_there) {
    Bytes file = Riff({{"fmt ", Format(1, 2, 22050, 16, false)}, {"data", Samples(4000)}});
    // The data header still claims 4000 bytes; cuts leaving 1 or 3 sample bytes hold no whole
    // 4-byte frame, 4 holds one, and 1001 keeps 250 frames = 1000 bytes.
    for (std::size_t cut : {44u + 1u, 44u + 3u, 44u + 4u, 44u + 1001u}) {
        SCOPED_TRACE(cut);
        std::optional<WavSound> wav = ParseWav(file.data(), cut);
        if ((cut - 44) / 4 == 0) {
            EXPECT_FALSE(wav.has_value());
            continue;
        }
        ASSERT_TRUE(wav.has_value());
        EXPECT_EQ(wav->nBytes, (cut - 44) / 4 * 4);
    }
    // Rates so low that converting them would blow a short file up many times over.
    Bytes slow =
        Riff({{"fmt ", Format(1, 1, WavSound::MIN_RATE - 1, 16, false)}, {"data", Samples(100)}});
    // A rate one below MIN_RATE is refused outright.
    EXPECT_FALSE(ParseWav(slow.data(), slow.size()).has_value());
}

// nBytes equal to the file size less 44 means each file has the plain 44-byte header, with the
// samples running to the end.
TEST(WavReader, reads_the_games_own_sounds_as_16_bit_mono) {
    for (const char *name : {"beam.wav", "boing2.wav", "dead.wav", "ding.wav"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::filesystem::path(QZ_SOUNDS_DIR) / name, std::ios::binary);
        ASSERT_TRUE(in);
        Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::optional<WavSound> wav = ParseWav(file.data(), file.size());
        ASSERT_TRUE(wav.has_value());
        EXPECT_EQ(wav->encoding, WavSound::Encoding::Signed16);
        EXPECT_EQ(wav->channels, 1);
        EXPECT_EQ(wav->nBytes, file.size() - 44);
    }
}
