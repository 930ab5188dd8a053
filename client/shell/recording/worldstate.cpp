// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstdio>
#include <string>

#include "client/shell/game.h"
#include "client/shell/recording/worldstate.h"
#include "client/sim/projectilecalc.h"
#include "client/sim/target.h"
#include "client/ui/shop.h"
#include "client/ui/systemshop.h"

namespace {

// Appends JSON values to one line of text.
class jsonline {
  public:
    // Holds a reference, so the string must outlive the writer, and each call appends to it at
    // once.
    explicit jsonline(std::string& text) : text(text) {}

    void number(double value) {
        comma();
        if (std::isfinite(value)) {
            // The longest result, such as -1.7976931348623157e+308, is 24 characters and fits with
            // its end mark.
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.17g", value);
            text += buffer;
        } else {
            text += "null";
        }
        fresh = false;
    }
    void whole(long long value) {
        comma();
        text += std::to_string(value);
        fresh = false;
    }
    void boolean(bool value) {
        comma();
        text += value ? "true" : "false";
        fresh = false;
    }
    void null() {
        comma();
        text += "null";
        fresh = false;
    }
    void string(const char* value) {
        comma();
        quote(value);
        fresh = false;
    }
    // The name of the next member; its value follows without a comma.
    void key(const char* name) {
        comma();
        quote(name);
        text += ':';
        // Lets the value's own comma() add nothing after the colon: key("a"), whole(1), key("b")
        // gives "a":1,"b": with a comma only between the members.
        fresh = true;
    }
    // A container is itself a value, so it takes a comma after an earlier sibling, while its own
    // first element takes none.
    void open(char bracket) {
        comma();
        text += bracket;
        fresh = true;
    }
    // Skips comma(), so an empty list ends as []. Clearing fresh gives the next sibling its comma.
    // Nothing checks that the bracket matches the one opened.
    void close(char bracket) {
        text += bracket;
        fresh = false;
    }

  private:
    // Bytes outside printable ASCII are written as \u escapes of the byte, so the line is valid
    // JSON whatever a text holds.
    void quote(const char* value) {
        text += '"';
        for (const char* c = value; *c; ++c) {
            // Plain char may be signed: without the cast, byte 0xE9 would count as negative and
            // print as ffffffe9 instead of 00e9.
            unsigned char byte = static_cast<unsigned char>(*c);
            if (byte == '"' || byte == '\\') {
                text += '\\';
                text += static_cast<char>(byte);
            } else if (byte < 0x20 || byte >= 0x7F) {
                // Backslash, u, four hex digits and the end mark take 7 bytes.
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", byte);
                text += buffer;
            } else {
                text += static_cast<char>(byte);
            }
        }
        text += '"';
    }
    // Runs before every value, key and opening bracket. It leaves fresh true, so each caller must
    // set the flag to what holds after its own text.
    void comma() {
        if (!fresh)
            text += ',';
        fresh = true;
    }

    std::string& text;
    // True where no comma is due: at the start, after an opening bracket and after a key.
    bool fresh = true;
};

void writenumber(jsonline& json, const char* name, double value) {
    json.key(name);
    json.number(value);
}

void writewhole(jsonline& json, const char* name, long long value) {
    json.key(name);
    json.whole(value);
}

void writeboolean(jsonline& json, const char* name, bool value) {
    json.key(name);
    json.boolean(value);
}

void writesystem(jsonline& json, const baseclass& system) {
    json.open('{');
    writenumber(json, "psi", system.psi);
    writenumber(json, "flow", system.flow);
    writenumber(json, "flowtarget", system.flowtarget);
    writenumber(json, "trottle", system.trottle);
    writenumber(json, "inflow", system.inflow);
    writenumber(json, "outflow", system.outflow);
    writenumber(json, "damage", system.damage);
    writeboolean(json, "online", system.online);
    writewhole(json, "tankmodel", system.tankmodel);
    writewhole(json, "systemmodel", system.systemmodel);
    json.close('}');
}

// Reads through movement, controller and each entry of systems without a null check, so all of
// them must be set before a ship is written.
void writeship(jsonline& json, shipclass& ship) {
    const movementclass& m = *ship.movement;
    json.open('{');
    writewhole(json, "shipid", ship.shipid);
    writewhole(json, "model", ship.model);
    writewhole(json, "state", ship.state);
    writenumber(json, "x", m.x);
    writenumber(json, "y", m.y);
    writenumber(json, "heading", m.heading);
    writenumber(json, "vx", m.vx);
    writenumber(json, "vy", m.vy);
    writenumber(json, "spin", m.spin);
    writenumber(json, "hullplates", ship.hullplates);
    json.key("hullsections");
    json.open('[');
    // The sections carry no names; a reader tells them apart by their place in the list.
    for (double section : ship.hullsections) {
        json.number(section);
    }
    json.close(']');
    writenumber(json, "trust", ship.controller->trust);
    writenumber(json, "turn", ship.controller->turn);
    writenumber(json, "power", ship.controller->power);
    writenumber(json, "fule", ship.fule().fule);
    json.key("systems");
    json.open('[');
    for (const auto& system : ship.systems)
        writesystem(json, *system);
    json.close(']');
    json.close('}');
}

void writeprojectile(jsonline& json, const projectileclass& p) {
    const movementclass& m = *p.movement;
    json.open('{');
    writenumber(json, "x", m.x);
    writenumber(json, "y", m.y);
    writenumber(json, "vx", m.vx);
    writenumber(json, "vy", m.vy);
    writewhole(json, "age", p.age);
    writewhole(json, "lifetime", p.lifetime);
    writeboolean(json, "hit", p.hit);
    json.close('}');
}

// The other members are written whatever hastarget says, so the object has the same keys at every
// step and a reader must look at hastarget before using them.
void writetarget(jsonline& json, const targetclass& t) {
    json.open('{');
    writeboolean(json, "hastarget", t.hastarget);
    writewhole(json, "targetid", t.targetid);
    writenumber(json, "ownx", t.ownx);
    writenumber(json, "owny", t.owny);
    writenumber(json, "targetx", t.targetx);
    writenumber(json, "targety", t.targety);
    writenumber(json, "targetheading", t.targetheading);
    writenumber(json, "targetshield", t.targetshield);
    writenumber(json, "targethull", t.targethull);
    writewhole(json, "targetstate", t.targetstate);
    writewhole(json, "targetmodel", t.targetmodel);
    writenumber(json, "targetdistance", t.targetdistance);
    writenumber(json, "closetime", t.closetime);
    json.close('}');
}

// The first item with the id wins; null means that no item has it, which writedockmenu() turns
// into a JSON null.
const char* entrytext(const shopclass& shop, int id) {
    for (const menuentryclass& item : shop.items)
        if (item.id == id)
            return item.text;
    return nullptr;
}

// Open or not, the open page (the text of its entry) and the selector's reading; on a system
// page also which part is traded and the model shown, once the model list is open.
void writedockmenu(jsonline& json, const menuclass& menu) {
    const shopclass* shop = menu.shop.get();
    json.open('{');
    writeboolean(json, "open", shop != nullptr);
    json.key("page");
    // Null in three cases: no shop, no page open, or an open entry that is not among the items.
    const char* page = shop && shop->pageopen ? entrytext(*shop, shop->openentry) : nullptr;
    if (page)
        json.string(page);
    else
        json.null();
    // With no shop the key stays and holds -1.
    writewhole(json, "highlighted", shop ? shop->highlightedid : -1);
    writenumber(json, "selector", menu.selector.value());
    json.key("modellist");
    // The slot may be empty or hold a page of another type; the cast gives null for both, and
    // modellist is then null.
    const auto* systempage =
        shop ? dynamic_cast<const systembaseshopclass*>(shop->pages[shopclass::systemslot].get()) : nullptr;
    if (systempage && systempage->modelpage) {
        json.open('{');
        writeboolean(json, "tankpart", systempage->modelpage->tankpart);
        writewhole(json, "model", systempage->modelpage->shownmodel());
        writenumber(json, "tradein", systempage->modelpage->tradein);
        json.close('}');
    } else {
        json.null();
    }
    json.close('}');
}

} // namespace

// Walks the game once and appends as it goes, so the order of the calls below is the order of the
// keys. Each key() must be followed by exactly one value, or the line stops being valid JSON.
std::string worldstatejson(gameclass& game, unsigned step, unsigned ms) {
    calcclass& world = game.world;
    std::string text;
    // Only saves regrowth while appending; a longer line still fits.
    text.reserve(2048);
    jsonline json(text);
    json.open('{');
    writewhole(json, "step", step);
    writewhole(json, "ms", ms);
    writenumber(json, "credits", world.credits);
    writewhole(json, "inputmode", world.inputmode);
    writewhole(json, "viewmode", world.viewmode);
    writenumber(json, "cameraz", world.cameraz);
    json.key("player");
    // The player's ship has its own key; the ships list below is filled from others alone.
    writeship(json, *world.playership());
    json.key("ships");
    json.open('[');
    for (const auto& ship : world.others)
        writeship(json, *ship);
    json.close(']');
    json.key("projectiles");
    json.open('[');
    for (const auto& p : world.projectiles->list)
        writeprojectile(json, *p);
    json.close(']');
    json.key("target");
    writetarget(json, *world.target);
    json.key("messages");
    json.open('[');
    for (const auto& message : game.messages.list()) {
        json.string(message->text);
    }
    json.close(']');
    json.key("docked");
    // Both conditions must hold before dockedship is read; otherwise the key holds null.
    if (world.docked() && world.dockedship)
        json.whole(world.dockedship->shipid);
    else
        json.null();
    json.key("dockmenu");
    writedockmenu(json, game.menu);
    json.key("console");
    json.open('{');
    writeboolean(json, "open", world.inputmode == consolemode);
    json.key("line");
    // string() reads up to a zero byte, so the line is first copied into a local string that ends
    // in one and lives through the call.
    std::string line(game.console.line());
    json.string(line.c_str());
    json.close('}');
    json.close('}');
    return text;
}
