// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The GL state every drawing routine may assume on entry and leaves on exit, once set up:
//   GL_TEXTURE_2D enabled; vertex and texture-coordinate arrays enabled; alpha test enabled with
//   GL_GREATER 0.1; blending and depth test disabled; colour (1, 1, 1, 1); matrix mode model-view;
//   texture environment GL_MODULATE; the fixed perspective of setprojection.
// A routine that changes any of these for its own draws puts it back before it returns.
class texturebankclass;

// The one-time set-up after the context exists, in its order: texturing on, the bank's texture
// objects with their filters and wrap, the two client arrays on, clear colour (0, 0, 0, 0), alpha
// test GL_GREATER 0.1 on. (The bank's geometry tables exist from its construction.)
void initdrawingstate(texturebankclass& bank);

// Perspective of 45 degrees at aspect 4/3 whatever the screen's shape, near 0.5, far 40; the matrix
// mode is model-view afterwards. Zoom moves the camera, never this.
void setprojection();
