// A process of its own for the remembered-font tests: creates the game's
// small font the way the game does and prints, on one line, the family and
// file it got and a digest of every Latin-1 glyph drawn with it ("none" when
// no font could be made).
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "platform/fonts.h"

int main() {
    std::shared_ptr<const FontFace> font = FontFace::Create("TmsRmn", 22, 14, 400, false);
    if (!font) {
        std::printf("none\n");
        return 0;
    }
    // All 256 characters, 16 to a row, opaque, and an FNV-1a digest of the
    // pixels: any change in a glyph's shape, advance or cell shows.
    Surface surface(16 * 60, 16 * font->CellHeight(), RGB(10, 20, 30));
    for (int row = 0; row < 16; ++row) {
        char text[16];
        for (int i = 0; i < 16; ++i)
            text[i] = static_cast<char>(row * 16 + i);
        font->Draw(surface, 0, row * font->CellHeight(), text, 16, RGB(255, 255, 255), RGB(0, 0, 0),
                   true);
    }
    std::uint64_t digest = 1469598103934665603ull;
    for (COLORREF c : surface.Pixels())
        digest = (digest ^ c) * 1099511628211ull;
    std::printf("%s\t%s\t%016" PRIx64 "\n", font->Family().c_str(), font->File().c_str(), digest);
    return 0;
}
