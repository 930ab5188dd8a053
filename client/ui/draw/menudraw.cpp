// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/ui/draw/interfacedraw.h"

#include <GL/gl.h>

#include "client/render/text.h"
#include "client/render/texturebank.h"
#include "client/sim/calc.h"
#include "client/ui/menu.h"
#include "client/ui/pagereadout.h"
#include "client/ui/shop.h"
#include "client/ui/systemshop.h"

namespace {
// Draws the dock menu while the menu holds a shop: the entry list or the open page, then the
// credits. The type of the page decides which drawing it gets, and the page's texts and numbers
// come from the readout functions. Drawing also writes to the menu: the list stores text lengths
// and the highlighted id, and a model list stores its trade-in, which is why the menu is not const
// here.
constexpr float hudz = -1.8498f;
constexpr int backgroundimage = 6, barimage = 2;

void drawtexts(texturebankclass& bank, const std::vector<pagetextclass>& texts) {
    for (const pagetextclass& t : texts)
        drawtext(bank, nulltext, static_cast<float>(t.x), static_cast<float>(t.y), hudz, t.text.c_str());
}

// The highlight under a row: quad 3 of the interface quads (0.5 by 0.05) on the menu background.
void drawhighlight(texturebankclass& bank, double x, double y, float widen) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    bank.selectgeometry(1, 0, false);
    bank.bindtexture(textureset::effect, backgroundimage, false);
    glLoadIdentity();
    glTranslatef(static_cast<float>(x), static_cast<float>(y), hudz);
    glScalef(widen, 1, 1);
    bank.drawquad(3);
    // Undoes the widening, so only the translation is left on the matrix for whatever follows.
    glScalef(1 / widen, 1, 1);
    glDisable(GL_BLEND);
}

void drawlist(texturebankclass& bank, shopclass& shop, const interfaceclass& selector) {
    for (std::size_t k = 0; k < shop.items.size(); ++k) {
        menuentryclass& entry = shop.items[k];
        // drawtext works on a temporary item; the entry's last length goes in with it and the
        // updated one is copied back below.
        textclass item{entry.lastlength, entry.text, entry.id};
        drawtext(bank, item, static_cast<float>(menux), static_cast<float>(menutop - menurow * k), hudz);
        entry.lastlength = item.lastlength;
    }
    // With no row under the selector, highlightedid keeps its earlier value.
    const int row = highlightedrow(shop, selector);
    if (row < 0)
        return;
    drawhighlight(bank, menubarx, menutop - menurow * row, 1);
    shop.highlightedid = shop.items[static_cast<std::size_t>(row)].id;
}

// Red: the whole range; blue: the level now; translucent green: the level Return trades to. Each
// bar is the target-bars quad (0.04 by 0.02) scaled, its bottom on the red bar's bottom.
void drawsliderbars(texturebankclass& bank, double level, double value) {
    // Both are fractions of the maximum, 0 to 1, and scale the height of the bars.
    const float r = static_cast<float>(level), v = static_cast<float>(value);
    bank.selectgeometry(6, 0, false);
    bank.bindtexture(textureset::effect, barimage, false);
    glLoadIdentity();
    glTranslatef(-0.3f, 0.05f, hudz);
    glColor4f(1, 0, 0, 1);
    // The quad becomes 0.16 by 0.8 about y 0.05, so the red bar runs from -0.35 to 0.45.
    glScalef(4, 40, 1);
    bank.drawquad(1);
    // The reciprocal scale restores plain units; otherwise the translations below would be
    // stretched by 40.
    glScalef(0.25f, 0.025f, 1);
    // A bar of almost no height is skipped, which also keeps 1 / (40 * r) finite. At r = 0.5 the
    // centre moves by 0.2 - 0.4 to -0.15 and the height is 0.4, so the bar spans -0.35 to 0.05.
    if (r > 0.001f) {
        glTranslatef(0, 0.4f * r, 0);
        glTranslatef(0, -0.4f, 0);
        glColor4f(0, 0, 1, 1);
        glScalef(4, 40 * r, 1);
        bank.drawquad(1);
        glScalef(0.25f, 1 / (40 * r), 1);
    }
    glLoadIdentity();
    glTranslatef(-0.3f, 0.05f, hudz);
    if (v > 0.001f) {
        glTranslatef(0, 0.4f * v, 0);
        glTranslatef(0, -0.4f, 0);
        glColor4f(0, 1, 0, 0.7f);
        glScalef(4, 40 * v, 1);
        glEnable(GL_BLEND);
        // Adds the green to what is already there instead of covering it, so the red and blue bars
        // stay visible underneath.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        bank.drawquad(1);
        glDisable(GL_BLEND);
        glScalef(0.25f, 1 / (40 * v), 1);
    }
    // The colour is GL state and would otherwise tint the page's texts.
    glColor4f(1, 1, 1, 1);
}

void drawsliderpage(texturebankclass& bank, const sliderpageclass& page) {
    drawsliderbars(bank, page.level, page.value);
    drawtexts(bank, page.texts);
}

void drawsystempage(texturebankclass& bank, systembaseshopclass& page, const interfaceclass& selector,
                    const calcclass& world) {
    // Until a model list is open, the page offers its two parts and the selector picks one of
    // them.
    if (!page.modelpage) {
        const partchoiceclass choice = partchoice(page, selector.value());
        drawhighlight(bank, partbarx, choice.highlighty, 1.1f);
        drawtexts(bank, {choice.upper, choice.lower});
        return;
    }
    // Besides the texts, this call refreshes the list's tradein, so it has to run each frame the
    // list is up.
    const modellistclass list = modellist(*page.modelpage, world);
    drawtexts(bank, list.texts);
    for (const pagenumberclass& n : list.numbers)
        drawnumber(bank, nulltext, static_cast<float>(n.x), static_cast<float>(n.y), hudz,
                   static_cast<float>(n.value), 0, false);
}

// A page of any other type draws nothing.
void drawpage(texturebankclass& bank, baseshopclass& page, const interfaceclass& selector,
              const calcclass& world) {
    if (dynamic_cast<buyfuleshopclass*>(&page))
        drawsliderpage(bank, fulepage(world, selector.value()));
    else if (dynamic_cast<repairhullshopclass*>(&page))
        drawsliderpage(bank, hullpage(world, selector.value()));
    else if (auto* system = dynamic_cast<systembaseshopclass*>(&page))
        drawsystempage(bank, *system, selector, world);
}
} // namespace

void drawmenu(texturebankclass& bank, menuclass& menu, const calcclass& world) {
    shopclass* shop = menu.shop.get();
    if (!shop)
        return;
    if (!shop->pageopen)
        drawlist(bank, *shop, menu.selector);
    // Page slots may be null. The loop does not look at pageopen: a filled slot is drawn.
    for (auto& page : shop->pages)
        if (page)
            drawpage(bank, *page, menu.selector, world);
    const pagetextclass credits = creditstext(world);
    drawtexts(bank, {credits});
}
