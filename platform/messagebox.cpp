// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/messagebox.h"

#include "platform/x11internal.h"

#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int margin = 16;
constexpr int iconsize = 32;
constexpr int buttonwidth = 84;
constexpr int buttonheight = 28;
constexpr int buttongap = 10;
// Room a window manager's title bar takes beside the caption: its buttons and edges.
constexpr int titlebarextra = 96;
// How recent the user's last key or button press in this program must be for a box to take the
// keyboard focus from another program.
constexpr uint32_t recentinputms = 1000;
// Each box opened over another of this program sits this far right of and below it.
constexpr int cascade = 24;

// The answer must not be 0, which run() takes as no answer yet.
struct buttondef {
    const char* label;
    int answer;
};

// The texts come from other programs too (a client's packet text): anything that is not printable
// UTF-8 is shown as '?', so no byte of it can upset the font code.
std::string printable(const char* text) {
    std::string out;
    const unsigned char* c = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
    while (*c) {
        // Line breaks are kept for layout() to split at, and a tab becomes one space. Carriage
        // returns are dropped below, so a CR LF pair gives a single break.
        if (*c == '\n' || *c == '\t') {
            out += *c == '\t' ? ' ' : '\n';
            ++c;
            continue;
        }
        if (*c == '\r') {
            ++c;
            continue;
        }
        if (*c < 0x20 || *c == 0x7F) {
            out += '?';
            ++c;
            continue;
        }
        // The lead byte tells the length of the sequence; 0 marks a byte that cannot start one,
        // such as a stray continuation byte.
        int length = *c < 0x80             ? 1
                     : (*c & 0xE0) == 0xC0 ? 2
                     : (*c & 0xF0) == 0xE0 ? 3
                     : (*c & 0xF8) == 0xF0 ? 4
                                           : 0;
        // Overlong forms, surrogates and code points past U+10FFFF are not letters either.
        bool valid = length > 0 && !(length == 2 && *c < 0xC2) && *c < 0xF5 && !(*c == 0xE0 && c[1] < 0xA0) &&
                     !(*c == 0xED && c[1] > 0x9F) && !(*c == 0xF0 && c[1] < 0x90) &&
                     !(*c == 0xF4 && c[1] > 0x8F);
        // The terminating zero is not a continuation byte, so a sequence cut short at the end of
        // the text stops the loop there and nothing past the end is read.
        for (int i = 1; valid && i < length; ++i) {
            valid = (c[i] & 0xC0) == 0x80;
        }
        // Just one byte is given up, and decoding resumes at the next: the bytes C3 41 come out as
        // "?A", so the letter after a broken sequence survives.
        if (!valid) {
            out += '?';
            ++c;
            continue;
        }
        out.append(reinterpret_cast<const char*>(c), size_t(length));
        c += length;
    }
    return out;
}

class messageboxclass {
  public:
    // takesfocus: the box takes the keyboard focus when shown (else it waits for a click).
    messageboxclass(windowhandle owner, const char* text, const char* caption, uint32_t style,
                    bool takesfocus);
    ~messageboxclass();
    int run();
    bool hasfocus() const { return focus; }

  private:
    bool handle(XEvent& event);
    void layout(const std::string& text);
    int textwidth(const std::string& text) const;
    void draw();
    void press(int index) { answer = buttons[size_t(index)].answer; }
    int escapeanswer() const { return yesno ? idno : idok; }
    bool ontop() const;
    void takefocus();
    void keepabove();

    Display* display;
    Window window = None;
    XftFont* font = nullptr;
    XftDraw* canvas = nullptr;
    Visual* visual;
    Colormap colormap;
    std::string caption;
    std::vector<std::string> lines;
    std::vector<buttondef> buttons;
    bool yesno;
    bool erroricon;
    int width = 0;
    int height = 0;
    int focused = 0;
    int pressed = -1;
    int answer = 0;
    bool destroyed = false;
    bool takesfocus;
    bool focus = false;   // the box has the keyboard focus
    bool managed = false; // a window manager has taken the box into a frame of its own
    int hook = 0;
};

// Windows of the boxes inside run(), oldest first; the last one has the input.
std::vector<Window> openboxes;

messageboxclass::messageboxclass(windowhandle owner, const char* text, const char* captiontext,
                                 uint32_t style, bool takesfocus)
    : display(x11internal::display()), visual(DefaultVisual(display, x11internal::screen())),
      colormap(DefaultColormap(display, x11internal::screen())),
      caption(printable(captiontext != nullptr ? captiontext : "Error")), yesno((style & 0xF) == mbyesno),
      erroricon((style & 0xF0) == mbiconerror), takesfocus(takesfocus) {
    if (yesno) {
        buttons = {{"Yes", idyes}, {"No", idno}};
    } else {
        buttons = {{"OK", idok}};
    }
    font = XftFontOpenName(display, x11internal::screen(), "DejaVu Sans:pixelsize=14");
    if (font == nullptr) {
        font = XftFontOpenName(display, x11internal::screen(), "sans:pixelsize=14");
    }
    layout(printable(text));

    // A box over another of this program sits down and right of it, so both can be seen.
    int shift = cascade * int(openboxes.size());
    int x = std::max(0, std::min((DisplayWidth(display, x11internal::screen()) - width) / 2 + shift,
                                 DisplayWidth(display, x11internal::screen()) - width));
    int y = std::max(0, std::min((DisplayHeight(display, x11internal::screen()) - height) / 2 + shift,
                                 DisplayHeight(display, x11internal::screen()) - height));
    XSetWindowAttributes attributes{};
    attributes.background_pixel = x11internal::pixelof(0xE8E8E8);
    attributes.event_mask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | ExposureMask |
                            StructureNotifyMask | FocusChangeMask | VisibilityChangeMask;
    window =
        XCreateWindow(display, x11internal::root(), x, y, unsigned(width), unsigned(height), 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);

    XStoreName(display, window, caption.c_str());
    XChangeProperty(display, window, x11internal::atom("_NET_WM_NAME"), x11internal::atom("UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(caption.data()),
                    int(caption.size()));
    XClassHint classhint{const_cast<char*>("corvanemessagebox"), const_cast<char*>("Corvane")};
    XSetClassHint(display, window, &classhint);
    Atom deletewindow = x11internal::atom("WM_DELETE_WINDOW");
    XSetWMProtocols(display, window, &deletewindow, 1);
    Atom dialog = x11internal::atom("_NET_WM_WINDOW_TYPE_DIALOG");
    XChangeProperty(display, window, x11internal::atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialog), 1);
    Atom states[] = {x11internal::atom("_NET_WM_STATE_ABOVE"), x11internal::atom("_NET_WM_STATE_MODAL")};
    XChangeProperty(display, window, x11internal::atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states), (style & mbtopmost) ? 2 : 1);
    XSizeHints* size = XAllocSizeHints();
    size->flags = PPosition | PMinSize | PMaxSize;
    size->x = x;
    size->y = y;
    size->min_width = size->max_width = width;
    size->min_height = size->max_height = height;
    XSetWMNormalHints(display, window, size);
    XFree(size);
    XWMHints* hints = XAllocWMHints();
    hints->flags = InputHint;
    hints->input = True;
    XSetWMHints(display, window, hints);
    XFree(hints);
    // A window manager keeps a transient window above the one it belongs to: a box opened over
    // another of this program is never hidden under it.
    if (owner != 0) {
        XSetTransientForHint(display, window, owner);
    } else if (!openboxes.empty()) {
        XSetTransientForHint(display, window, openboxes.back());
    }
    // Tells a window manager whether the box answers the user's last press in this program (then
    // it may have the focus) or comes unasked (0: not to be focused when it appears).
    long usertime = takesfocus ? long(x11internal::lastuserinputtime()) : 0;
    if (!takesfocus || usertime != 0) {
        XChangeProperty(display, window, x11internal::atom("_NET_WM_USER_TIME"), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&usertime), 1);
    }
    canvas = XftDrawCreate(display, window, visual, colormap);
    hook = x11internal::addeventhook(window, [this](XEvent& event) { return handle(event); });
    XMapRaised(display, window);
    XFlush(display);
}

messageboxclass::~messageboxclass() {
    // The hook goes first, so no event can reach an object that is being taken apart.
    x11internal::removeeventhook(hook);
    // The window may have been destroyed by another program already, and its picture with it.
    x11internal::beginerrortrap();
    if (canvas != nullptr) {
        XftDrawDestroy(canvas);
    }
    if (font != nullptr) {
        XftFontClose(display, font);
    }
    if (!destroyed) {
        XDestroyWindow(display, window);
    }
    x11internal::enderrortrap();
}

// The advance width in pixels, which counts trailing spaces too. It is 0 without a font, so
// layout() then wraps nothing.
int messageboxclass::textwidth(const std::string& text) const {
    if (font == nullptr || text.empty()) {
        return 0;
    }
    XGlyphInfo extents;
    XftTextExtentsUtf8(display, font, reinterpret_cast<const FcChar8*>(text.data()), int(text.size()),
                       &extents);
    return extents.xOff;
}

// Long lines wrap at a space where there is one, so a box never grows past most of the screen.
void messageboxclass::layout(const std::string& text) {
    int screenwidth = DisplayWidth(display, x11internal::screen());
    int screenheight = DisplayHeight(display, x11internal::screen());
    int textleft = margin + (erroricon ? iconsize + margin : 0);
    int widest = std::max(200, screenwidth * 3 / 4 - textleft - margin);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (textwidth(line) > widest) {
            size_t cut = line.size();
            while (cut > 1 && textwidth(line.substr(0, cut)) > widest) {
                cut = cut * 3 / 4;
            }
            while (cut + 1 < line.size() && textwidth(line.substr(0, cut + 1)) <= widest) {
                ++cut;
            }
            while (cut > 0 && cut < line.size() && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) {
                --cut;
            }
            size_t space = line.rfind(' ', cut);
            size_t breakat = space != std::string::npos && space > 0 ? space : std::max<size_t>(cut, 1);
            lines.push_back(line.substr(0, breakat));
            line = line.substr(breakat + (breakat == space ? 1 : 0));
        }
        lines.push_back(line);
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    int lineheight = font != nullptr ? font->ascent + font->descent + 2 : 16;
    int fitting = std::max(1, (screenheight * 3 / 4 - buttonheight - 3 * margin) / lineheight);
    if (int(lines.size()) > fitting) {
        lines.resize(size_t(fitting));
        lines.back() = "...";
    }
    int textblock = 0;
    for (const std::string& line : lines) {
        textblock = std::max(textblock, textwidth(line));
    }
    int buttonrow = int(buttons.size()) * buttonwidth + int(buttons.size() - 1) * buttongap;
    // The caption in a window manager's title bar is not cut either, as far as the screen allows.
    int captionrow = std::min(textwidth(caption) + 2 * margin + titlebarextra, screenwidth * 3 / 4);
    width = std::max({textleft + textblock + margin, buttonrow + 2 * margin, captionrow, 240});
    int textheight = std::max(int(lines.size()) * lineheight, erroricon ? iconsize : 0);
    height = margin + textheight + margin + buttonheight + margin;
}

bool messageboxclass::ontop() const {
    return !openboxes.empty() && openboxes.back() == window;
}

void messageboxclass::takefocus() {
    x11internal::beginerrortrap();
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    // A window manager decides the focus of the windows it frames: it is asked to activate the box
    // as a request of this program's user.
    if (managed) {
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = window;
        request.xclient.message_type = x11internal::atom("_NET_ACTIVE_WINDOW");
        request.xclient.format = 32;
        request.xclient.data.l[0] = 1;
        request.xclient.data.l[1] = long(x11internal::lastuserinputtime());
        XSendEvent(display, x11internal::root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &request);
    }
    x11internal::enderrortrap();
}

// With no window manager nothing keeps the box above a window shown after it (a game started
// meanwhile): once covered by anything but a message box, this program's boxes are raised again,
// the oldest first. Other message boxes are left where they are, so two programs' boxes never
// take turns raising themselves.
void messageboxclass::keepabove() {
    Window rootwindow = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    x11internal::beginerrortrap();
    if (XQueryTree(display, x11internal::root(), &rootwindow, &parent, &children, &count) == 0) {
        x11internal::enderrortrap();
        return;
    }
    bool covered = false;
    bool above = false;
    for (unsigned i = 0; i < count && !covered; ++i) {
        if (children[i] == window) {
            above = true;
            continue;
        }
        XWindowAttributes attributes;
        if (!above || XGetWindowAttributes(display, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable) {
            continue;
        }
        XClassHint hint{};
        bool box = XGetClassHint(display, children[i], &hint) != 0 && hint.res_name != nullptr &&
                   std::string(hint.res_name) == "corvanemessagebox";
        if (hint.res_name != nullptr) {
            XFree(hint.res_name);
        }
        if (hint.res_class != nullptr) {
            XFree(hint.res_class);
        }
        covered = !box;
    }
    if (children != nullptr) {
        XFree(children);
    }
    if (covered) {
        for (Window box : openboxes) {
            XRaiseWindow(display, box);
        }
    }
    x11internal::enderrortrap();
}

// Repaints the whole box from the current state, so handle() simply calls it after a change. The
// graphics context and the ink colour are made and freed within each call.
void messageboxclass::draw() {
    GC gc = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, gc, x11internal::pixelof(0xE8E8E8));
    XFillRectangle(display, window, gc, 0, 0, unsigned(width), unsigned(height));

    if (erroricon) {
        XSetForeground(display, gc, x11internal::pixelof(0xC62828));
        // X measures angles in 64ths of a degree, so this is a full circle.
        XFillArc(display, window, gc, margin, margin, iconsize, iconsize, 0, 360 * 64);
        XSetForeground(display, gc, x11internal::pixelof(0xFFFFFF));
        XSetLineAttributes(display, gc, 4, LineSolid, CapRound, JoinRound);
        // The white cross runs from 26 to 38 both ways, 10 pixels inside the disc's square.
        int a = margin + 10;
        int b = margin + iconsize - 10;
        XDrawLine(display, window, gc, a, a, b, b);
        XDrawLine(display, window, gc, a, b, b, a);
        XSetLineAttributes(display, gc, 1, LineSolid, CapButt, JoinMiter);
    }

    XRenderColor black{0, 0, 0, 0xFFFF};
    XftColor ink;
    XftColorAllocValue(display, visual, colormap, &black, &ink);
    int textleft = margin + (erroricon ? iconsize + margin : 0);
    if (font != nullptr) {
        int lineheight = font->ascent + font->descent + 2;
        // Xft places text by its baseline, so the first line starts one ascent below the margin.
        int y = margin + font->ascent;
        for (const std::string& line : lines) {
            XftDrawStringUtf8(canvas, &ink, font, textleft, y, reinterpret_cast<const FcChar8*>(line.data()),
                              int(line.size()));
            y += lineheight;
        }
    }

    int count = int(buttons.size());
    // Centres the row of buttons: in a box 240 wide, two buttons take 178 pixels and start at 31
    // and 125. handle() repeats this sum to find the button under the mouse, so the two must
    // change together.
    int left = (width - (count * buttonwidth + (count - 1) * buttongap)) / 2;
    int top = height - margin - buttonheight;
    for (int i = 0; i < count; ++i) {
        int x = left + i * (buttonwidth + buttongap);
        XSetForeground(display, gc, x11internal::pixelof(i == pressed ? 0xC8C8C8 : 0xF8F8F8));
        XFillRectangle(display, window, gc, x, top, buttonwidth, buttonheight);
        XSetForeground(display, gc, x11internal::pixelof(i == focused ? 0x1E5AA8 : 0x707070));
        XSetLineAttributes(display, gc, i == focused ? 2 : 1, LineSolid, CapButt, JoinMiter);
        // XDrawRectangle covers one pixel more than the size it is given, hence the - 1 to keep to
        // the filled area.
        XDrawRectangle(display, window, gc, x, top, buttonwidth - 1, buttonheight - 1);
        if (font != nullptr) {
            std::string label = buttons[size_t(i)].label;
            int labelx = x + (buttonwidth - textwidth(label)) / 2;
            int labely = top + (buttonheight + font->ascent - font->descent) / 2;
            XftDrawStringUtf8(canvas, &ink, font, labelx, labely,
                              reinterpret_cast<const FcChar8*>(label.data()), int(label.size()));
        }
    }
    XftColorFree(display, visual, colormap, &ink);
    XFreeGC(display, gc);
    XFlush(display);
}

bool messageboxclass::handle(XEvent& event) {
    int count = int(buttons.size());
    int left = (width - (count * buttonwidth + (count - 1) * buttongap)) / 2;
    int top = height - margin - buttonheight;
    auto buttonat = [&](int x, int y) {
        for (int i = 0; i < count; ++i) {
            int bx = left + i * (buttonwidth + buttongap);
            if (x >= bx && x < bx + buttonwidth && y >= top && y < top + buttonheight) {
                return i;
            }
        }
        return -1;
    };
    switch (event.type) {
    case MapNotify:
        if (ontop() && takesfocus) {
            takefocus();
        } else if (ontop()) {
            XRaiseWindow(display, window);
        }
        break;
    case ReparentNotify:
        managed = event.xreparent.parent != x11internal::root();
        break;
    case VisibilityNotify:
        if (event.xvisibility.state != VisibilityUnobscured && !managed) {
            keepabove();
        }
        break;
    case FocusIn:
    case FocusOut:
        if (event.xfocus.detail != NotifyPointer && event.xfocus.detail != NotifyInferior) {
            focus = event.type == FocusIn;
        }
        break;
    case Expose:
        if (event.xexpose.count == 0) {
            draw();
        }
        break;
    case KeyPress: {
        if (!ontop()) {
            break;
        }
        KeySym keysym = NoSymbol;
        char text[8];
        XLookupString(&event.xkey, text, sizeof text, &keysym, nullptr);
        if (keysym == XK_Return || keysym == XK_KP_Enter || keysym == XK_space) {
            press(focused);
        } else if (keysym == XK_Escape) {
            answer = escapeanswer();
        } else if (yesno && (keysym == XK_y || keysym == XK_Y)) {
            answer = idyes;
        } else if (yesno && (keysym == XK_n || keysym == XK_N)) {
            answer = idno;
        } else if (keysym == XK_Tab || keysym == XK_Right || keysym == XK_Down) {
            focused = (focused + 1) % count;
            draw();
        } else if (keysym == XK_ISO_Left_Tab || keysym == XK_Left || keysym == XK_Up) {
            focused = (focused + count - 1) % count;
            draw();
        }
        break;
    }
    case ButtonPress:
        // A click gives the box the keyboard too, as it did not take it when shown.
        if (ontop() && !focus) {
            takefocus();
        }
        if (ontop() && event.xbutton.button == Button1) {
            pressed = buttonat(event.xbutton.x, event.xbutton.y);
            if (pressed >= 0) {
                focused = pressed;
            }
            draw();
        }
        break;
    case ButtonRelease:
        if (ontop() && event.xbutton.button == Button1 && pressed >= 0) {
            int released = buttonat(event.xbutton.x, event.xbutton.y);
            if (released == pressed) {
                press(released);
            }
            pressed = -1;
            draw();
        }
        break;
    case ClientMessage:
        if (event.xclient.message_type == x11internal::atom("WM_PROTOCOLS") &&
            Atom(event.xclient.data.l[0]) == x11internal::atom("WM_DELETE_WINDOW")) {
            answer = escapeanswer();
        }
        break;
    case DestroyNotify:
        if (event.xdestroywindow.window == window) {
            destroyed = true;
            answer = escapeanswer();
        }
        break;
    default:
        break;
    }
    return true;
}

// Blocks the caller while events go on being dispatched, so another box may open and finish inside
// this loop.
int messageboxclass::run() {
    openboxes.push_back(window);
    x11internal::setmodalinput(window);
    while (answer == 0) {
        x11internal::dispatchpending();
        // Tested again before waiting, or an answer just given would sit until more input came or
        // the wait ran out.
        if (answer != 0) {
            break;
        }
        // A pending quit ends the box as Escape does, so an unanswered question cannot hold up the
        // program's exit.
        if (x11internal::quitpending()) {
            answer = escapeanswer();
            break;
        }
        x11internal::waitforinput(1000);
    }
    x11internal::endmodalinput(window);
    openboxes.erase(std::find(openboxes.begin(), openboxes.end(), window));
    return answer;
}

} // namespace

int messagebox(windowhandle owner, const char* text, const char* caption, uint32_t style) {
    if (x11internal::display() == nullptr) {
        fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "Error", text != nullptr ? text : "");
        return (style & 0xF) == mbyesno ? idno : idok;
    }
    Window focused = None;
    int revert = 0;
    XGetInputFocus(x11internal::display(), &focused, &revert);
    // A box does not take the keyboard from another program (the game a player is flying), unless
    // the user has just worked with this one (a double click on its icon).
    bool otherprogram = focused != None && focused != PointerRoot && !x11internal::ownswindow(focused) &&
                        std::find(openboxes.begin(), openboxes.end(), focused) == openboxes.end();
    bool takesfocus = !otherprogram || x11internal::justhaduserinput(recentinputms);
    int answer = 0;
    bool hadfocus = false;
    {
        messageboxclass box(owner, text, caption, style, takesfocus);
        answer = box.run();
        hadfocus = box.hasfocus();
    }
    // A box that had the keyboard gives it back where it was: to the box below this one, or to the
    // window that had it (the game's window after an error it survived, or the other program's
    // window a click took it from).
    Window back = !hadfocus                                   ? None
                  : !openboxes.empty()                        ? openboxes.back()
                  : focused != None && focused != PointerRoot ? focused
                                                              : None;
    if (back != None) {
        x11internal::beginerrortrap();
        XSetInputFocus(x11internal::display(), back, RevertToPointerRoot, CurrentTime);
        x11internal::enderrortrap();
    }
    XFlush(x11internal::display());
    return answer;
}

// Counts the boxes whose run() has not returned yet, including those waiting under another one.
int openmessageboxes() {
    return int(openboxes.size());
}
