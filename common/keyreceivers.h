// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receivers the key poll hands its events to, each with a do-nothing twin. They live below the
// shell, so the interface (dock menu, console), the display and the sound (music, voice) implement
// them without depending on the shell that calls them.

// A receiver of key events (virtual-key codes 0 to 254): the dock menu, the console, the display.
class keytargetclass {
  public:
    virtual ~keytargetclass() = default;
    virtual void presskey(int key) = 0;
};

class nokeytargetclass final : public keytargetclass {
  public:
    void presskey(int) override {}
};

// The music keys: songs and volume.
class musickeysclass {
  public:
    virtual ~musickeysclass() = default;
    virtual void nextsong() = 0;
    virtual void previoussong() = 0;
    // step: +10 or -10
    virtual void changevolume(int step) = 0;
};

class nomusickeysclass final : public musickeysclass {
  public:
    void nextsong() override {}
    void previoussong() override {}
    void changevolume(int) override {}
};

// The voice key: speaks a number of 0 to 999.
class voicekeysclass {
  public:
    virtual ~voicekeysclass() = default;
    virtual void speaknumber(int number) = 0;
};

class novoicekeysclass final : public voicekeysclass {
  public:
    void speaknumber(int) override {}
};
