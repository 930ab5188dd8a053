// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The client's clock and keyboard: the platform's, behind the sources the frame timing and the key
// poll read. Only the client program includes this; the runner and the tests keep to the scripted
// twins and so need no display.
#include "client/shell/frametiming.h"
#include "client/shell/keyboardsource.h"
#include "platform/clock.h"
#include "platform/keyboard.h"

class platformclockclass final : public clocksourceclass {
  public:
    bool performancefrequency(int64_t& countspersecond) override {
        return ::performancefrequency(countspersecond);
    }
    bool performancecounter(int64_t& counts) override { return ::performancecounter(counts); }
    uint32_t tickcount() override { return ::tickcount(); }
};

// The keys held on the whole display, also while another window has the focus.
class platformkeyboardclass final : public keyboardsourceclass {
  public:
    void poll(unsigned, unsigned char down[256]) override { readkeyboardstate(down); }
};
