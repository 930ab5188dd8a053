// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dock menu opened by landing: a list of eight entries driven by the selector, and the page
// the chosen entry opens. The fuel and hull pages trade along a slider; the system pages
// (systemshop.h) trade fitted parts. All trades draw on the world's credits.
#include <array>
#include <memory>
#include <vector>

class calcclass;
class interfaceclass;

// A page of the dock menu. A page asks to be closed by setting done; the menu deletes it in its
// next update.
class baseshopclass {
  public:
    // The selector, the world and the player's ship in it outlive every page.
    baseshopclass(interfaceclass& selector, calcclass& world) : selector(selector), world(world) {}
    virtual ~baseshopclass() = default;
    // The selector takes the key; Backspace sets done.
    virtual void presskey(int key);
    // Once a step with the step length.
    virtual void update(unsigned ms);

    bool done = false;

  protected:
    // The slider set-up of the fuel and hull pages: 0 to 1, Up raises it, a unit a second.
    void setupslider();

    interfaceclass& selector;
    calcclass& world;
};

// A page that trades a stock of the player's ship along the slider: Return buys or sells to the
// slider's level, at a price per unit, as far as the credits pay.
class slidershopclass : public baseshopclass {
  public:
    // A page's trade.
    struct tradeterms {
        double price;           // credits a unit, bought or sold
        double affordable;      // units bought per credit when the credits fall short
        const char* boughttext; // the message of a purchase, formatting the units
        const char* soldtext;   // the message of a sale (or of nothing), formatting the units
    };

    // Sets the selector up for a slider; terms outlive the page.
    slidershopclass(interfaceclass& selector, calcclass& world, const tradeterms& terms);
    // The base, then the trade if Return has set entered.
    void presskey(int key) override;

    // The stock now and at most, in units.
    virtual double level() const = 0;
    virtual double maximum() const = 0;

  protected:
    // Adds amount units to the stock (a sale when negative).
    virtual void add(double amount) = 0;

  private:
    void trade();

    const tradeterms& terms;
};

// Buys or sells fuel at 20 credits a unit.
class buyfuleshopclass final : public slidershopclass {
  public:
    buyfuleshopclass(interfaceclass& selector, calcclass& world);
    double level() const override;
    double maximum() const override;

  private:
    void add(double amount) override;
};

// Buys or sells hull plates at 2.5 credits each.
class repairhullshopclass final : public slidershopclass {
  public:
    repairhullshopclass(interfaceclass& selector, calcclass& world);
    double level() const override;
    double maximum() const override;

  private:
    void add(double amount) override;
};

// One entry of the menu list; id says which page Return opens (3 to 7: the system page of type
// id − 3; 10: leave the menu).
struct menuentryclass {
    const char* text;
    int id;
    int lastlength = -1; // characters drawn minus one, written each time the list is drawn
};

class shopclass {
  public:
    static constexpr int fuleentry = 0, hullentry = 1, firstsystementry = 3, lastsystementry = 7,
                         exitentry = 10;
    static constexpr int fuleslot = 0, hullslot = 1, systemslot = 3;

    // Sets the selector up for the entry list, the first row highlighted.
    shopclass(interfaceclass& selector, calcclass& world);

    // Opens the page of the entry chosen with Return, or asks to leave; then steps the pages and
    // deletes the ones that are done.
    void update(unsigned ms);
    // The list takes the key while no page is open; every page takes it.
    void presskey(int key);

    std::array<std::unique_ptr<baseshopclass>, 8> pages; // slots 0 fuel, 1 hull, 3 system page
    std::vector<menuentryclass> items;                   // in display order
    int highlightedid = fuleentry;                       // the entry under the highlight; Return opens it
    int openentry = -1;                                  // id of the entry whose page is open, -1 for none
    bool pageopen = false;
    bool exitrequested = false; // the menu closes at the end of this step

  private:
    void setuplist();
    void sethighlight();
    void openpage(int id);

    interfaceclass& selector;
    calcclass& world;
};
