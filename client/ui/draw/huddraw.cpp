// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/ui/draw/interfacedraw.h"

#include <GL/gl.h>

#include "client/render/text.h"
#include "client/render/texturebank.h"
#include "client/sim/calc.h"
#include "client/sim/ship.h"
#include "client/sim/target.h"
#include "client/ui/draw/glyphbatch.h"
#include "client/ui/hudreadout.h"
#include "client/ui/messages.h"

namespace {
constexpr float hudz = -1.8498f;

struct origin {
    float x, y, z;
};
constexpr origin flightpanel{-0.852f, 0.595f, hudz};
constexpr origin systemspanel{-0.6805f, -0.751f, hudz};
constexpr origin navigation{0.6654f, 0.4429f, hudz};
constexpr origin targetpanel{0.66f, -0.64f, hudz};

void blendon() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void drawflightpanel(texturebankclass& bank, const shipclass& ship) {
    const origin& p = flightpanel;
    // The panel's backing, 0.34 square, centred on the origin.
    bank.selectgeometry(1, 0, true);
    bank.bindtexture(textureset::hud, 0, false);
    glLoadIdentity();
    glTranslatef(p.x, p.y, p.z);
    glColor4f(1, 1, 1, 1);
    blendon();
    bank.drawquad(0);
    glDisable(GL_BLEND);
    // The rows' texts go to the screen in one draw, in the order the rows list them.
    const flightreadoutclass f = flightreadout(ship);
    const float labelx = p.x - 0.13f, numberx = p.x - 0.07f;
    glyphbatchclass text(bank);
    auto row = [&](const char* label, float dy, const std::string& number) {
        text.add(labelx, p.y + dy, label);
        text.add(numberx, p.y + dy, number.c_str());
    };
    row("S:", 0.12f, formatnumber(static_cast<float>(f.speed), 3, false));
    row("A:", 0.08f, formatnumber(static_cast<float>(f.accel), 3, false));
    row("X:", 0.04f, formatnumber(static_cast<float>(f.x), 0, true));
    row("Y:", 0, formatnumber(static_cast<float>(f.y), 0, true));
    row("F:", -0.04f, formatnumber(static_cast<float>(f.fulepercent), 3, false));
    row("T:", -0.08f, formattime(static_cast<float>(f.fuletime)));
    text.draw(p.z + 0.001f);
}

void drawsystemspanel(texturebankclass& bank, const shipclass& ship) {
    const origin& q = systemspanel;
    // Two mirrored ends 1.32 apart and the middle piece between them, on the inset coordinates.
    glLoadIdentity();
    bank.selectgeometry(1, 1, true);
    blendon();
    bank.bindtexture(textureset::hud, 1, false);
    glTranslatef(q.x - 0.3f, q.y + 0.11f, q.z);
    bank.drawquad(1);
    // The half turn stays on the matrix, so local x now points left on screen. Moving by -1.32
    // therefore goes right, from q.x - 0.3 to q.x + 1.02 (-0.9805 to 0.3395), and the same quad
    // comes out mirrored.
    glRotatef(180, 0, 1, 0);
    glTranslatef(-1.32f, 0, 0);
    bank.drawquad(1);
    bank.bindtexture(textureset::hud, 2, false);
    // Still in the turned frame: +0.66 goes back left to q.x + 0.36 (-0.3205), halfway between the
    // ends.
    glTranslatef(0.66f, 0, 0);
    bank.drawquad(2);
    glDisable(GL_BLEND);
    // One row a system, the fuel row lowest.
    glyphbatchclass text(bank);
    for (int k = 0; k < 5; ++k) {
        // k = 0 lands at -0.731 and k = 4 at -0.559. The letters and ship.systems must keep the
        // same order, since k indexes both.
        const float y = q.y + 0.043f * k + 0.02f;
        text.add(q.x - 0.3f, y, systemletters[k]);
        const auto row = systemrow(*ship.systems[k]);
        for (int i = 0; i < systemcolumns; ++i) {
            // Columns are 0.19 apart, the number starting 0.06 right of its label. The label is
            // added after the number, so it is blended on top where their quads meet.
            const float xi = q.x - 0.25f + 0.19f * i;
            text.add(xi + 0.06f, y, formatnumber(static_cast<float>(row[i]), 0, false).c_str());
            text.add(xi, y, systemcolumnlabels[i]);
        }
    }
    text.draw(q.z + 0.001f);
}

void drawnavigation(texturebankclass& bank, const shipclass& ship) {
    const origin& n = navigation;
    glLoadIdentity();
    const navreadoutclass r = navreadout(*ship.movement);
    glyphbatchclass text(bank);
    text.add(n.x, n.y, formatnumber(static_cast<float>(r.course), 0, true).c_str());
    text.add(n.x, n.y - 0.05f, formatnumber(static_cast<float>(r.error), 0, true).c_str());
    text.add(n.x, n.y - 0.1f, formatnumber(static_cast<float>(r.heading), 0, true).c_str());
    text.draw(n.z + 0.001f);
}

// The target readout shares the head-up plane with the frames-per-second figure, drawn just before.
void addtarget(glyphbatchclass& text, const targetclass& target) {
    targetreadoutclass r;
    // Without a target r is not filled in; returning before the first add leaves the frame-rate
    // figure alone in the batch.
    if (!targetreadout(target, r))
        return;
    const origin& t = targetpanel;
    text.add(t.x, t.y, r.bearing.c_str());
    text.add(t.x, t.y - 0.05f, formattime(static_cast<float>(r.closetime)).c_str());
    text.add(t.x, t.y - 0.1f, r.distance.c_str());
    text.add(t.x + 0.1f, t.y + 0.05f, r.hullname.c_str());
}
} // namespace

void drawhud(texturebankclass& bank, const calcclass& world, const char* fpstext) {
    // The player's ship and the target object are both dereferenced on every call, so they must
    // exist even when no target is selected.
    const shipclass& ship = *world.player;
    // The panels overwrite the current matrix with glLoadIdentity; the push and pop give the
    // caller its own back.
    glPushMatrix();
    drawflightpanel(bank, ship);
    drawsystemspanel(bank, ship);
    drawnavigation(bank, ship);
    glyphbatchclass text(bank);
    text.add(0.87f, 0.68f, fpstext);
    addtarget(text, *world.target);
    text.draw(hudz);
    glPopMatrix();
}

void drawdockedlabel(texturebankclass& bank, const calcclass& world) {
    if (const char* label = dockedlabel(world)) {
        glLoadIdentity();
        drawtext(bank, nulltext, -0.96f, 0.46f, -1.8f, label);
    }
}

void drawmessages(texturebankclass& bank, const messageclass& messages, int viewmode) {
    float y = viewmode == 1 ? -0.7f : -0.495f;
    glyphbatchclass text(bank);
    // Alpha is the share of life left: 500 ms into a 2000 ms message it is 1 - 0.25 = 0.75. The
    // age is converted to double first, as integer division would give 0 until the very end.
    for (const auto& m : messages.list()) {
        // Each fades from opaque to clear over its lifetime.
        const float colour[4] = {1, 1, 1, static_cast<float>(1 - static_cast<double>(m->age) / m->duration)};
        // An xoffset of 0 starts the text at -0.99, by the left edge.
        text.add(static_cast<float>(m->xoffset - 0.99), y, m->text, colour);
        y += 0.04f;
    }
    text.draw(hudz);
}
