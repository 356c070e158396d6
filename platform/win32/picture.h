// Where the game's picture stands in the window's client area: the whole
// multiple it is shown at and its offset, and the mapping between client
// pixels and game pixels. Pure arithmetic, no Windows headers, so it is
// tested on its own.
#pragma once

#include <optional>

#include "platform/types.h"

// The whole multiple for a display of `dpi` dots per inch: the nearest one to
// dpi / 96 (halves round up), at least 1. 96 dpi is 1, 144 and 192 are 2.
int DpiScale(int dpi);

// The largest multiple, at most `scale` and at least 1, at which a window
// whose client area is `scale` times baseWidth x baseHeight, with a frame of
// frameWidth x frameHeight round it, fits a work area of workWidth x
// workHeight.
int FittingScale(int scale, int baseWidth, int baseHeight, int frameWidth, int frameHeight,
                 int workWidth, int workHeight);

// The picture: the baseWidth x baseHeight top-left part of the game surface
// (what the window shows at 96 dpi), scaled by a whole multiple and centred
// in the client area; the rest of the client area is black.
struct Picture {
    int scale = 1;
    int offsetX = 0, offsetY = 0;
    int baseWidth = 0, baseHeight = 0;

    // The largest multiple that fits a clientWidth x clientHeight client
    // area (at least 1), centred in it.
    static Picture Fit(int baseWidth, int baseHeight, int clientWidth, int clientHeight);

    // The picture's rectangle in client pixels.
    CRect InClient() const;
    // Client pixel to game pixel; nothing outside the picture.
    std::optional<CPoint> ToGame(int cx, int cy) const;
    // Game rectangle (clipped to the picture) to client pixels.
    CRect ToClient(const CRect &game) const;
    // The game rectangle covering client rectangle `client`, rounded
    // outwards and clipped to the picture; empty when it misses the picture.
    CRect ToGame(const CRect &client) const;
};
