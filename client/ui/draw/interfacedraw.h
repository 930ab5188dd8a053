// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface on screen: the head-up panels and the "Docked" label over the space view, the
// message list over both views, and the dock menu with its pages on the docked screen. Everything
// is drawn on the head-up plane z = -1.8498 in eye coordinates (about x -1.02 to 1.02, y -0.77 to
// 0.77) under the fixed perspective, so it ignores the camera.
//
// Each call expects the shared drawing state on entry (texturing, both client arrays, alpha test
// GL_GREATER 0.1, no blending, no depth test, colour (1, 1, 1, 1), model-view matrix current) and
// leaves it so; all but drawhud leave the model-view matrix loaded with their own last translation.
// The console's typing line is no drawing of its own: the frame's screenless writes add it to the
// message list (consoleclass::drawline), and drawmessages shows it with the others.
//
// Frame order: space view ... explosions, drawdockedlabel, (console line), drawhud, target marker;
// docked view: black backdrop, drawmenu; then, in both, drawmessages.
class calcclass;
class menuclass;
class messageclass;
class texturebankclass;

// The flight panel, systems panel, navigation readout, frames-per-second figure (fpstext, the frame
// timing's decimal text) and, while a target is selected, the target readout. Pushes and pops the
// model-view matrix. Reading the target's hull name selects its model in the hull catalogue.
void drawhud(texturebankclass& bank, const calcclass& world, const char* fpstext);

// "Docked" at the upper left while the player's ship is docked to another ship; nothing otherwise.
void drawdockedlabel(texturebankclass& bank, const calcclass& world);

// Every message, newest lowest, older ones stacked upwards and fading with age. The lowest line is
// at y -0.495 over the space view (viewmode 0) and -0.7 on the docked screen (viewmode 1).
void drawmessages(texturebankclass& bank, const messageclass& messages, int viewmode);

// The dock menu, while one is open (nothing otherwise): the entry list with its highlight, or the
// open page, and the credits. Drawing the list records the highlighted entry (highlightedid) and
// each entry's drawn length; drawing a model list takes its trade-in from the fitted part.
void drawmenu(texturebankclass& bank, menuclass& menu, const calcclass& world);
