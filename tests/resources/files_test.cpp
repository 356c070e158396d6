// The resource files themselves: 4-bit uncompressed BMPs with the 16-colour
// palette, the icon's layout, lookup by name in any case, the four sounds, and
// that the asset generator reproduces every committed file byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/framework/gdi.h"
#include "platform/framework/image.h"
#include "platform/resources.h"

namespace fs = std::filesystem;

namespace {

// Folder of the committed resource files, which the generator test compares its fresh output
// against.
const fs::path RESOURCES = QZ_RESOURCE_DIR;

// A file that cannot be read records a failure but still returns an empty vector, so the caller's
// size assertions stop the test instead of letting it index past the end.
std::vector<std::uint8_t> ReadFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        ADD_FAILURE() << "cannot read " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian, as in BMP, ICO and WAV files. There is no bounds check, so callers assert the
// size first. Example: bytes 0x42 0x4D give 0x4D42.
std::uint32_t U16(const std::vector<std::uint8_t> &d, std::size_t off) {
    return d[off] | (d[off + 1] << 8);
}
// Two 16-bit halves, low half first; the bytes 28 00 00 00 give 40.
std::uint32_t U32(const std::vector<std::uint8_t> &d, std::size_t off) {
    return U16(d, off) | (U16(d, off + 2) << 16);
}

// The 16 colours in palette order, as (red, green, blue).
const std::uint8_t VGA[16][3] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

// Checks a BITMAPINFOHEADER at `info`, its palette and the size of the pixel
// rows; `rows` is the stored height.
void ExpectDib(const std::vector<std::uint8_t> &d, std::size_t info, int width, int rows,
               const std::string &what) {
    // The 40-byte BITMAPINFOHEADER is followed by 16 palette entries of 4 bytes each, 64 bytes in
    // all.
    ASSERT_GE(d.size(), info + 40 + 64) << what;
    EXPECT_EQ(U32(d, info), 40u) << what << ": BITMAPINFOHEADER";
    EXPECT_EQ(static_cast<std::int32_t>(U32(d, info + 4)), width) << what;
    // A positive height means the rows are stored bottom-up. For the icon, `rows` is twice the
    // image height because the colour rows and the mask rows share one header.
    EXPECT_EQ(static_cast<std::int32_t>(U32(d, info + 8)), rows) << what << ": bottom-up height";
    EXPECT_EQ(U16(d, info + 12), 1u) << what << ": planes";
    EXPECT_EQ(U16(d, info + 14), 4u) << what << ": bits per pixel";
    EXPECT_EQ(U32(d, info + 16), 0u) << what << ": uncompressed";
    std::uint32_t used = U32(d, info + 32);
    // With 4 bits per pixel, 0 means the full 16-entry palette, so both values name the same
    // palette.
    EXPECT_TRUE(used == 0 || used == 16) << what << ": colours used " << used;
    // Each entry is stored as blue, green, red, reserved, which is why the bytes at p + 2 and p +
    // 0 are read in reverse order against VGA.
    for (int i = 0; i < 16; ++i) {
        std::size_t p = info + 40 + i * 4;
        EXPECT_EQ(d[p + 2], VGA[i][0]) << what << ": palette entry " << i << " red";
        EXPECT_EQ(d[p + 1], VGA[i][1]) << what << ": palette entry " << i << " green";
        EXPECT_EQ(d[p + 0], VGA[i][2]) << what << ": palette entry " << i << " blue";
    }
}

// `name` is the embedded resource name, in upper case; the file on disk is its lower-case form
// plus ".bmp".
struct BitmapFile {
    const char *name;
    int width, height;
};

// Fifteen bitmaps; the generator test expects this count among its files.
const BitmapFile BITMAPS[] = {
    {"QZLBALL", 18, 18},   {"QZLBASE", 40, 22},   {"QZLWALL", 32, 450},  {"QZLBRICK1", 24, 13},
    {"QZLBRICK2", 24, 13}, {"QZLBRICK3", 24, 13}, {"QZLBRICK4", 24, 13}, {"QZLBRICK5", 24, 13},
    {"QZLBRICK6", 24, 13}, {"QZLBRICK7", 24, 13}, {"QZLBRICK8", 24, 13}, {"QZLBRICK9", 24, 13},
    {"QZLCOIN", 24, 13},   {"QZLRUBY", 24, 13},   {"QZLDIAM", 24, 13},
};

// The cast to unsigned char keeps std::tolower defined for bytes above 127.
std::string Lower(std::string s) {
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(BitmapFiles, are_4_bit_uncompressed_bottom_up_with_the_16_colour_palette) {
    for (const BitmapFile &b : BITMAPS) {
        std::string file = Lower(b.name) + ".bmp";
        std::vector<std::uint8_t> d = ReadFile(RESOURCES / file);
        ASSERT_GE(d.size(), 14u) << file;
        EXPECT_EQ(d[0], 'B') << file;
        EXPECT_EQ(d[1], 'M') << file;
        EXPECT_EQ(U32(d, 2), d.size()) << file << ": size field";
        // Each row is padded to a multiple of 4 bytes. Width 18: 72 bits, (72 + 31) / 32 = 3
        // words, 12 bytes. Width 40: 160 bits, 5 words, 20 bytes.
        std::uint32_t stride = ((b.width * 4 + 31) / 32) * 4;
        // 14-byte file header + 40-byte info header + 64-byte palette = 118, where the pixels
        // start.
        EXPECT_EQ(U32(d, 10), 14u + 40 + 64) << file << ": pixels follow the palette";
        // There may be no trailing bytes. For qzlwall: 32 pixels give a 16-byte stride, and 118 +
        // 16 × 450 = 7318.
        EXPECT_EQ(d.size(), 14u + 40 + 64 + stride * b.height) << file;
        ExpectDib(d, 14, b.width, b.height, file);
    }
}

// The embedded bytes must equal the file's bytes, so a changed file that has not been rebuilt into
// the program fails here.
TEST(BitmapFiles, are_embedded_under_their_names_byte_for_byte) {
    for (const BitmapFile &b : BITMAPS) {
        const Resource *res = LookupResource(b.name, ResourceType::Bitmap);
        ASSERT_NE(res, nullptr) << b.name;
        std::vector<std::uint8_t> file = ReadFile(RESOURCES / (Lower(b.name) + ".bmp"));
        EXPECT_EQ(std::vector<std::uint8_t>(res->data, res->data + res->size), file) << b.name;
    }
}

// Every spelling must return the very same table entry, whose stored name is upper case.
TEST(Lookup, ignores_case_of_the_requested_name) {
    const Resource *upper = LookupResource("QZLBALL", ResourceType::Bitmap);
    ASSERT_NE(upper, nullptr);
    EXPECT_STREQ(upper->name, "QZLBALL");
    for (const char *name : {"qzlball", "QzLbAlL"}) {
        EXPECT_EQ(LookupResource(name, ResourceType::Bitmap), upper) << name;
        CBitmap bitmap;
        // CBitmap::LoadBitmap goes through the same case-blind lookup and decodes the 18 × 18
        // ball.
        ASSERT_TRUE(bitmap.LoadBitmap(name)) << name;
        BITMAP info;
        bitmap.GetBitmap(&info);
        EXPECT_EQ(info.bmWidth, 18) << name;
        EXPECT_EQ(info.bmHeight, 18) << name;
    }
    EXPECT_NE(LookupResource("QZLIcon", ResourceType::Icon), nullptr);
    // A prefix of a name does not match.
    EXPECT_EQ(LookupResource("qzlbal", ResourceType::Bitmap), nullptr);
    EXPECT_EQ(LookupResource("qzlball", ResourceType::Icon), nullptr) << "types stay apart";
}

// ICONDIR at 0 (reserved 0, type 1, count 1), then one 16-byte directory entry at 6: width,
// height, colour count, reserved, planes, bits per pixel, byte count and offset.
TEST(Icon, is_one_32x32_16_colour_image_with_an_all_opaque_mask) {
    std::vector<std::uint8_t> d = ReadFile(RESOURCES / "qzlicon.ico");
    ASSERT_GE(d.size(), 22u);
    EXPECT_EQ(U16(d, 0), 0u);
    EXPECT_EQ(U16(d, 2), 1u) << "type icon";
    EXPECT_EQ(U16(d, 4), 1u) << "one image";
    EXPECT_EQ(d[6], 32);
    EXPECT_EQ(d[7], 32);
    EXPECT_EQ(d[8], 16) << "16 colours";
    EXPECT_EQ(U16(d, 10), 1u) << "planes";
    EXPECT_EQ(U16(d, 12), 4u) << "bits per pixel";
    std::uint32_t bytes = U32(d, 14), offset = U32(d, 18);
    // 6-byte ICONDIR + 16-byte entry = 22, so the image follows the directory directly, and the
    // image runs to the end of the file.
    EXPECT_EQ(offset, 22u);
    EXPECT_EQ(offset + bytes, d.size());
    ExpectDib(d, offset, 32, 64, "qzlicon.ico");
    // The XOR rows are 32 pixels × 4 bits = 16 bytes each, already a multiple of 4. The AND mask's
    // 1-bit rows are padded to 4 bytes, 32 × 4 = 128 bytes. 22 + 40 + 64 + 512 + 128 = 766 bytes
    // in all.
    std::size_t mask = offset + 40 + 64 + 16 * 32;
    ASSERT_EQ(d.size(), mask + 4 * 32);
    // A zero AND bit leaves the pixel's colour shown, so every pixel is opaque.
    for (std::size_t i = mask; i < d.size(); ++i)
        EXPECT_EQ(d[i], 0) << "AND mask byte " << i;

    const Resource *res = LookupResource("QZLIcon", ResourceType::Icon);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(res->data, res->data + res->size), d);
}

// DecodeIco fills one transparency flag per pixel, 32 × 32 = 1024, and all of them must be 0, in
// agreement with the all-zero mask.
TEST(Icon, decodes_to_the_game_in_miniature_with_no_transparent_pixels) {
    const Resource *res = LookupResource("QZLIcon", ResourceType::Icon);
    ASSERT_NE(res, nullptr);
    std::vector<std::uint8_t> transparent;
    auto icon = DecodeIco(res->data, res->size, &transparent);
    ASSERT_TRUE(icon.has_value());
    ASSERT_EQ(icon->Width(), 32);
    ASSERT_EQ(icon->Height(), 32);
    ASSERT_EQ(transparent.size(), 32u * 32);
    for (std::uint8_t t : transparent)
        EXPECT_EQ(t, 0);

    const COLORREF grey = RGB(128, 128, 128), silver = RGB(192, 192, 192), cyan = RGB(0, 255, 255),
                   black = RGB(0, 0, 0);
    // Columns 0, 1, 30 and 31 form a grey frame down the whole height.
    for (int y = 0; y < 32; ++y)
        for (int x : {0, 1, 30, 31})
            EXPECT_EQ(icon->GetPixel(x, y), grey) << "border " << x << ", " << y;
    // Counts the pixels in the inclusive rectangle (x0, y0) to (x1, y1) that satisfy `pred`; the
    // thresholds below are lower bounds only, so the picture may change in detail.
    auto count = [&](int x0, int y0, int x1, int y1, auto pred) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                n += pred(icon->GetPixel(x, y));
        return n;
    };
    // Any colour other than black, grey or silver counts as a brick colour.
    auto brickColour = [&](COLORREF c) { return c != black && c != grey && c != silver; };
    EXPECT_GT(count(2, 0, 29, 7, brickColour), 100) << "rows of bricks at the top";
    EXPECT_GT(count(2, 0, 29, 11, [&](COLORREF c) { return c == black; }), 10)
        << "gaps in the wall";
    EXPECT_GT(count(10, 12, 21, 23, [&](COLORREF c) { return c == silver; }), 4)
        << "ball in the middle";
    EXPECT_GT(count(2, 28, 29, 31, [&](COLORREF c) { return c == cyan; }), 6)
        << "paddle at the bottom";
}

// The inclusive range of durations allowed, in seconds.
struct SoundFile {
    const char *name;
    double minSeconds, maxSeconds;
};

const SoundFile SOUNDS[] = {
    {"dead.wav", 0.6, 1.0},
    {"beam.wav", 0.1, 0.2},
    {"boing2.wav", 0.2, 0.35},
    {"ding.wav", 0.4, 0.7},
};

// Expects the canonical 44-byte header with exactly two chunks, "fmt " then "data", and nothing
// else.
TEST(Sounds, are_short_unclipped_16_bit_mono_pcm_that_start_and_end_silent) {
    for (const SoundFile &s : SOUNDS) {
        std::vector<std::uint8_t> d = ReadFile(RESOURCES / "sounds" / s.name);
        ASSERT_GE(d.size(), 44u) << s.name;
        EXPECT_LT(d.size(), 100u * 1024) << s.name;
        EXPECT_EQ(std::string(d.begin(), d.begin() + 4), "RIFF") << s.name;
        // The RIFF size counts everything after the "RIFF" tag and the size field itself.
        EXPECT_EQ(U32(d, 4), d.size() - 8) << s.name;
        EXPECT_EQ(std::string(d.begin() + 8, d.begin() + 16), "WAVEfmt ") << s.name;
        // A 16-byte fmt chunk, format 1: plain PCM with no extension.
        EXPECT_EQ(U32(d, 16), 16u) << s.name;
        EXPECT_EQ(U16(d, 20), 1u) << s.name << ": PCM";
        EXPECT_EQ(U16(d, 22), 1u) << s.name << ": mono";
        std::uint32_t rate = U32(d, 24);
        EXPECT_TRUE(rate == 22050 || rate == 44100) << s.name << ": " << rate << " Hz";
        // Byte rate = sample rate × block align, where block align is 2 for one 16-bit channel.
        EXPECT_EQ(U32(d, 28), rate * 2) << s.name;
        EXPECT_EQ(U16(d, 32), 2u) << s.name;
        EXPECT_EQ(U16(d, 34), 16u) << s.name << ": 16 bits";
        EXPECT_EQ(std::string(d.begin() + 36, d.begin() + 40), "data") << s.name;
        std::uint32_t bytes = U32(d, 40);
        // The data chunk must reach exactly to the end of the file.
        ASSERT_EQ(44u + bytes, d.size()) << s.name;

        std::vector<int> samples;
        // The samples are signed, so the cast to int16_t turns 0xFFFF into -1. `i + 1 < d.size()`
        // stops before an odd trailing byte.
        for (std::size_t i = 44; i + 1 < d.size(); i += 2)
            samples.push_back(static_cast<std::int16_t>(U16(d, i)));
        // Example: 11025 samples at 22050 Hz last 0.5 s, inside ding.wav's range of 0.4 to 0.7.
        double seconds = static_cast<double>(samples.size()) / rate;
        EXPECT_GE(seconds, s.minSeconds) << s.name;
        EXPECT_LE(seconds, s.maxSeconds) << s.name;
        int peak = 0;
        for (int v : samples)
            peak = std::max(peak, std::abs(v));
        // The limit of 32000 leaves headroom below the 16-bit maximum of 32767.
        EXPECT_LT(peak, 32000) << s.name << " is clipped or at full scale";
        EXPECT_GT(peak, 8000) << s.name << " is too quiet";
        // Fades: the sound starts and ends at silence, so starting it or
        // cutting it off does not click.
        EXPECT_LT(std::abs(samples.front()), 300) << s.name << " starts with a click";
        EXPECT_LT(std::abs(samples.back()), 300) << s.name << " ends with a click";
    }
}

#ifdef MKASSETS_PATH
// Every file that mkassets writes, relative to resources/.
std::vector<fs::path> Generated(const fs::path &dir) {
    // Paths relative to the output folder and sorted, so they can be joined to RESOURCES and the
    // failures come out in a fixed order.
    std::vector<fs::path> files;
    for (const auto &e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            files.push_back(fs::relative(e.path(), dir));
    std::sort(files.begin(), files.end());
    return files;
}

TEST(Generator, reproduces_every_committed_resource_byte_for_byte) {
    // mkdtemp replaces the trailing XXXXXX in place with a unique name and creates the folder.
    std::string tmpl = (fs::temp_directory_path() / "qz-mkassets-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr) << "cannot make a temporary folder";
    fs::path out = tmpl;
    // Both paths are quoted against spaces, and the generator's console output is discarded.
    std::string command =
        std::string("\"") + MKASSETS_PATH + "\" \"" + out.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::vector<fs::path> files = Generated(out);
    // 15 bitmaps + 1 icon + 4 sounds = 20 files; an extra or missing output file changes this
    // count.
    EXPECT_EQ(files.size(), 15u + 1 + 4) << "bitmaps, icon and sounds";
    for (const fs::path &rel : files) {
        std::vector<std::uint8_t> fresh = ReadFile(out / rel);
        std::vector<std::uint8_t> committed = ReadFile(RESOURCES / rel);
        // The sizes are compared first for a short message; the contents are then compared with ==
        // so that a mismatch does not dump every byte.
        EXPECT_EQ(fresh.size(), committed.size()) << rel << ": run mkassets resources and commit";
        EXPECT_TRUE(fresh == committed)
            << rel << " differs from its source: run mkassets resources and commit";
    }
    fs::remove_all(out);
}

#endif

} // namespace
