// PNG writing and reading without libpng, for builds that have none (Windows):
// 8-bit RGB images whose zlib stream holds stored (uncompressed) deflate
// blocks. Every PNG viewer reads them; they are only larger. ReadPng reads
// such files back (the ones this file writes) and refuses compressed ones.
#include "platform/headless/png.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The largest stored deflate block.
constexpr std::size_t kMaxBlock = 65535;

// Table-driven CRC-32, the checksum that PNG chunks use. The running value is returned without the
// final inversion, so it can be passed back in as crc to cover more data; PutChunk applies the
// closing XOR.
std::uint32_t Crc(const std::uint8_t *data, std::size_t n, std::uint32_t crc = 0xFFFFFFFFu) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    for (std::size_t i = 0; i < n; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

// Big-endian, most significant byte first, as PNG stores every length and dimension; Get32 reads
// it back.
void Put32(std::vector<std::uint8_t> &out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t Get32(const std::uint8_t *p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

void PutChunk(std::vector<std::uint8_t> &out, const char *type,
              const std::vector<std::uint8_t> &data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so its start is noted after the
    // length has been written.
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

} // namespace

bool WritePng(const Surface &surface, const std::string &path, std::string *error) {
    const int w = surface.Width(), h = surface.Height();
    // Each row: filter type 0, then red, green, blue per pixel.
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(h) * (1 + static_cast<std::size_t>(w) * 3));
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        const COLORREF *row = surface.Row(y);
        for (int x = 0; x < w; ++x) {
            raw.push_back(static_cast<std::uint8_t>(GetRValue(row[x])));
            raw.push_back(static_cast<std::uint8_t>(GetGValue(row[x])));
            raw.push_back(static_cast<std::uint8_t>(GetBValue(row[x])));
        }
    }
    // The output is the two-byte zlib header, then the stored blocks, then the Adler-32 of the
    // uncompressed bytes, written big-endian.
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::uint32_t a = 1, b = 0; // Adler-32 of the raw bytes
    for (std::uint8_t byte : raw) {
        // Reducing modulo 65521 at every byte keeps a and b below 65521, so adding a byte or a
        // never overflows 32 bits.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    std::size_t pos = 0;
    // A do-while gives even empty raw data, as from a zero-height image, one final empty block,
    // which a zlib stream must contain. For example, 200,000 raw bytes give blocks of 65535,
    // 65535, 65535 and 3395 bytes, and only the last one has its final bit set.
    do {
        std::size_t n = std::min(kMaxBlock, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        // LEN, then its ones' complement NLEN, both low byte first; unlike the PNG fields,
        // deflate's stored-block header is little-endian.
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                 raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    Put32(z, (b << 16) | a);

    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(w));
    Put32(header, static_cast<std::uint32_t>(h));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, no interlace

    std::vector<std::uint8_t> file(std::begin(kSignature), std::end(kSignature));
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", z);
    PutChunk(file, "IEND", {});

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(file.data()),
              static_cast<std::streamsize>(file.size()));
    out.close();
    // The check comes after close, so a failure while flushing is caught too; the stream state
    // also reports a file that could not be opened.
    if (!out) {
        if (error)
            *error = "cannot write " + path;
        return false;
    }
    return true;
}

std::optional<Surface> ReadPng(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0)
        return std::nullopt;
    std::uint32_t w = 0, h = 0;
    std::vector<std::uint8_t> z;
    // Each chunk is length, type, data and CRC, which is 12 bytes plus the data. The CRC is passed
    // over, and chunks other than IHDR and IDAT are ignored.
    for (std::size_t pos = 8; pos + 12 <= file.size();) {
        std::uint32_t len = Get32(&file[pos]);
        // This is written as a subtraction so that a huge length cannot wrap around; pos + 12 <=
        // size is already known to hold here.
        if (len > file.size() - pos - 12)
            return std::nullopt;
        const std::uint8_t *type = &file[pos + 4];
        const std::uint8_t *data = &file[pos + 8];
        if (std::memcmp(type, "IHDR", 4) == 0) {
            // Only the layout WritePng writes is accepted: 13 bytes, bit depth 8, colour type 2
            // and no interlace.
            if (len != 13 || data[8] != 8 || data[9] != 2 || data[12] != 0)
                return std::nullopt;
            w = Get32(data);
            h = Get32(data + 4);
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            z.insert(z.end(), data, data + len);
        }
        pos += 12 + static_cast<std::size_t>(len);
    }
    // The 16384 cap keeps the sizes computed below small. A stream shorter than its two header
    // bytes is refused.
    if (w == 0 || h == 0 || w > 16384 || h > 16384 || z.size() < 2)
        return std::nullopt;
    // Stored blocks only: a block header byte, then LEN and its complement.
    std::vector<std::uint8_t> raw;
    std::size_t pos = 2;
    for (bool last = false; !last;) {
        // Bits 1 and 2 of a block header give the block type; any nonzero type means a compressed
        // block and is refused.
        if (pos + 5 > z.size() || (z[pos] & 0x06) != 0)
            return std::nullopt;
        last = (z[pos] & 1) != 0;
        std::size_t n = z[pos + 1] | (std::size_t{z[pos + 2]} << 8);
        std::size_t check = z[pos + 3] | (std::size_t{z[pos + 4]} << 8);
        // For n = 3395 (0x0D43) the check must be 0xF2BC. A mismatch, or a block running past the
        // data, ends the read.
        if ((n ^ 0xFFFF) != check || pos + 5 + n > z.size())
            return std::nullopt;
        raw.insert(raw.end(), z.begin() + static_cast<std::ptrdiff_t>(pos + 5),
                   z.begin() + static_cast<std::ptrdiff_t>(pos + 5 + n));
        pos += 5 + n;
    }
    const std::size_t stride = 1 + static_cast<std::size_t>(w) * 3;
    // Every row must be present exactly: a filter byte plus three bytes per pixel, so a 2×2 image
    // needs 2 × 7 = 14 bytes. The Adler-32 trailer is not read.
    if (raw.size() != stride * h)
        return std::nullopt;
    Surface surface(static_cast<int>(w), static_cast<int>(h));
    for (std::uint32_t y = 0; y < h; ++y) {
        const std::uint8_t *row = &raw[y * stride];
        if (row[0] != 0)
            return std::nullopt; // only unfiltered rows are written here
        for (std::uint32_t x = 0; x < w; ++x)
            surface.SetPixel(static_cast<int>(x), static_cast<int>(y),
                             RGB(row[1 + x * 3], row[2 + x * 3], row[3 + x * 3]));
    }
    return surface;
}
