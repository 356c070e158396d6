// The menu bar as the SDL host lays it out and draws it, built from the
// game's own menu resources: the end-to-end tests' coordinates of bar and
// popup items and the bar's expected picture.
#pragma once

#include <memory>

#include "platform/fonts.h"
#include "platform/framework/cmenu.h"
#include "platform/sdl/menubar.h"
#include "xsession.h"

struct MenuModel {
    CMenu menu;
    std::unique_ptr<MenuTracker> tracker;

    explicit MenuModel(const char *resource) {
        menu.LoadMenu(resource);
        tracker = std::make_unique<MenuTracker>(
            FontFace::Create("Liberation Sans", 16, 0, 400, false), [](const Event &) {});
        tracker->SetMenu(&menu.GetBar());
    }
    CPoint BarItem(int i) const {
        CRect r = tracker->BarItemRects().at(i);
        return CPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Centre of item `index` of the popup of bar item `bar` (sub-popup
    // items: level 1 after hovering the parent).
    CRect PopupItemRect(int bar, int level, int index, int parent = -1) {
        tracker->Cancel();
        tracker->OnMouseDown(BarItem(bar));
        if (level == 1) {
            CRect p = tracker->ItemRect(0, parent);
            tracker->OnMouseMove(CPoint{(p.left + p.right) / 2, (p.top + p.bottom) / 2});
        }
        CRect r = tracker->ItemRect(level, index);
        tracker->Cancel();
        return r;
    }
    CPoint PopupItem(int bar, int level, int index, int parent = -1) {
        CRect r = PopupItemRect(bar, level, index, parent);
        return CPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // A point in the item's left margin, where no text is drawn.
    CPoint ItemMargin(int bar, int level, int index, int parent = -1) {
        CRect r = PopupItemRect(bar, level, index, parent);
        return CPoint{r.left + 5, (r.top + r.bottom) / 2};
    }
    // The bar's picture when closed, 0xRRGGBB.
    Image Bar() {
        const Overlay *bar = tracker->Overlays().front();
        Image img;
        img.width = bar->rc.Width();
        img.height = bar->rc.Height();
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                COLORREF c = bar->pixels.GetPixel(x, y);
                img.pixels.push_back(static_cast<std::uint32_t>(GetRValue(c)) << 16 |
                                     GetGValue(c) << 8 | GetBValue(c));
            }
        return img;
    }
};
