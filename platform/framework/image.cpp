// BMP and ICO decoding for embedded resources. Bounds are checked on every
// read, so a damaged resource gives no image rather than a wild read.
#include "platform/framework/image.h"

#include <vector>

namespace {

struct Reader {
    const std::uint8_t *data;
    std::size_t size;
    // Checking off <= size first lets size - off stand in for off + n, which could overflow.
    bool Has(std::size_t off, std::size_t n) const { return off <= size && n <= size - off; }
    // Values are little-endian. U32 widens the top byte before shifting it into bit 31.
    std::uint32_t U16(std::size_t off) const { return data[off] | (data[off + 1] << 8); }
    std::uint32_t U32(std::size_t off) const {
        return data[off] | (data[off + 1] << 8) | (data[off + 2] << 16) |
               (static_cast<std::uint32_t>(data[off + 3]) << 24);
    }
};

// Decodes a DIB (BITMAPINFOHEADER, palette, pixels) starting at `info`.
// `pixels` is the offset of the pixel array; `rows` overrides the height
// (icons store twice the height for the AND mask).
std::optional<Surface> DecodeDib(const Reader &r, std::size_t info, std::size_t pixels, int rows,
                                 std::vector<std::uint8_t> *transparent) {
    if (!r.Has(info, 40))
        return std::nullopt;
    std::uint32_t headerSize = r.U32(info);
    int width = static_cast<std::int32_t>(r.U32(info + 4));
    // 64 bits, so that the top-down height -2^31 can be negated.
    std::int64_t height = static_cast<std::int32_t>(r.U32(info + 8));
    int bpp = static_cast<int>(r.U16(info + 14));
    std::uint32_t compression = r.U32(info + 16);
    std::uint32_t colours = r.U32(info + 32);
    // Only uncompressed data (compression 0) is accepted. Width and rows are capped at 4096, which
    // also bounds stride * rows below.
    if (compression != 0 || width <= 0 || width > 4096)
        return std::nullopt;
    bool topDown = height < 0;
    // When no row count is given, the header's height is used. A top-down height of -2^31 negates
    // to 2^31, which exceeds 4096, becomes -1 and is rejected.
    if (rows <= 0) {
        std::int64_t whole = topDown ? -height : height;
        rows = whole > 4096 ? -1 : static_cast<int>(whole);
    }
    if (rows <= 0 || rows > 4096)
        return std::nullopt;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return std::nullopt;

    std::vector<COLORREF> palette;
    if (bpp <= 8) {
        // A colour count of 0 means a full palette: 16 entries at 4 bpp, 256 at 8 bpp.
        std::size_t n = colours ? colours : (1u << bpp);
        if (n > 256)
            return std::nullopt;
        // The palette follows the header at headerSize, so larger headers are skipped. Each entry
        // is stored blue, green, red, reserved.
        std::size_t pal = info + headerSize;
        if (!r.Has(pal, n * 4))
            return std::nullopt;
        for (std::size_t i = 0; i < n; ++i)
            palette.push_back(
                RGB(r.data[pal + i * 4 + 2], r.data[pal + i * 4 + 1], r.data[pal + i * 4]));
        // A pixel offset of 0 places the pixels right after the palette. Icons always pass 0; a
        // BMP whose file header holds 0 takes the same path.
        if (pixels == 0)
            pixels = pal + n * 4;
    } else if (pixels == 0) {
        pixels = info + headerSize;
    }

    // Rows are padded to 4 bytes. For example, width 5 at 24 bpp is 120 bits, so (120+31)/32*4
    // gives 16 bytes; at 4 bpp it is 20 bits, giving 4 bytes.
    std::size_t stride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
    if (!r.Has(pixels, stride * rows))
        return std::nullopt;

    // Rows are written straight into the new surface: it tracks no damage,
    // and every coordinate lies inside it.
    Surface out(width, rows);
    for (int y = 0; y < rows; ++y) {
        // Bottom-up data stores the picture's last row first.
        const std::uint8_t *row = r.data + pixels + stride * (topDown ? y : rows - 1 - y);
        COLORREF *to = out.Row(y);
        if (bpp == 24 || bpp == 32) {
            int step = bpp / 8;
            for (int x = 0; x < width; ++x, row += step)
                to[x] = RGB(row[2], row[1], row[0]);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            unsigned index;
            if (bpp == 8)
                index = row[x];
            else if (bpp == 4)
                index = (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F;
            else
                index = (row[x / 8] >> (7 - x % 8)) & 1;
            // An index past a short palette rejects the whole image, not just the pixel.
            if (index >= palette.size())
                return std::nullopt;
            to[x] = palette[index];
        }
    }

    // The mask has one bit per pixel, follows the colour rows and is always read bottom-up. If the
    // data is too short for it, every pixel stays 0 (opaque).
    if (transparent) {
        transparent->assign(static_cast<std::size_t>(width) * rows, 0);
        std::size_t maskStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
        std::size_t mask = pixels + stride * rows;
        if (r.Has(mask, maskStride * rows)) {
            for (int y = 0; y < rows; ++y) {
                const std::uint8_t *row = r.data + mask + maskStride * (rows - 1 - y);
                for (int x = 0; x < width; ++x)
                    (*transparent)[static_cast<std::size_t>(y) * width + x] =
                        (row[x / 8] >> (7 - x % 8)) & 1;
            }
        }
    }
    return out;
}

} // namespace

std::optional<Surface> DecodeBmp(const std::uint8_t *data, std::size_t size) {
    Reader r{data, size};
    if (!r.Has(0, 14) || data[0] != 'B' || data[1] != 'M')
        return std::nullopt;
    // The 14-byte file header holds the pixel offset at byte 10. The DIB header starts right after
    // it, and the rows come from the header.
    return DecodeDib(r, 14, r.U32(10), 0, nullptr);
}

std::optional<Surface> DecodeIco(const std::uint8_t *data, std::size_t size,
                                 std::vector<std::uint8_t> *transparent) {
    Reader r{data, size};
    // The icon directory must have reserved 0, type 1 and at least one image. The first 16-byte
    // entry starts at 6, and its image offset sits 12 bytes in.
    if (!r.Has(0, 6 + 16) || r.U16(0) != 0 || r.U16(2) != 1 || r.U16(4) < 1)
        return std::nullopt;
    std::uint32_t offset = r.U32(6 + 12);
    if (!r.Has(offset, 40))
        return std::nullopt;
    // The stored height covers both colour and mask, so 64 gives 32 rows. A result of 0 or less
    // makes DecodeDib fall back to the header's whole height.
    int height = static_cast<std::int32_t>(r.U32(offset + 8)) / 2;
    return DecodeDib(r, offset, 0, height, transparent);
}
