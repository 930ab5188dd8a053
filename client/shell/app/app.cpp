// SPDX-License-Identifier: GPL-3.0-or-later
#include "client/shell/app/app.h"

#include "client/render/text.h"
#include "client/render/texturebank.h"
#include "client/shell/app/clientparts.h"
#include "client/shell/app/glwindow.h"
#include "client/shell/app/machinesource.h"
#include "client/shell/app/platformsources.h"
#include "client/shell/app/screenshot.h"
#include "client/shell/game.h"
#include "client/shell/recording/recordingtee.h"
#include "client/shell/recording/replaysource.h"
#include "client/shell/recording/worldstate.h"
#include "client/shell/video/videooutput.h"
#include "client/sim/worldhooks.h"
#include "common/commandline.h"
#include "common/virtualkeys.h"
#include "platform/glx.h"
#include "platform/messagebox.h"
#include "platform/window.h"

#include <GL/gl.h>

#include <charconv>
#include <fstream>
#include <iostream>
#include <unistd.h>

namespace {

constexpr uint32_t keyescape = vkescape;

// The text written by drawlogonscreen and drawloadingscreen at the screen's fixed depth.
constexpr float textz = -1.8498f;

} // namespace

void glwin32wrapperclass::gamestepsclass::simulationstep(unsigned ms) {
    app.game->simulationstep(ms);
    if (app.afterstep)
        app.afterstep(*app.game, ms);
}

glwin32wrapperclass::glwin32wrapperclass(passsourceclass& source, videooutputclass* video)
    // firstframe and both log-on flags start set (the timing record and the source's link).
    : source(source), video(video), timing(source.clock(), steps) {
    source.connect(*this);
    // The window, whose creation runs the GL set-up and createglobals; it is shown and has the focus
    // (or asked the window manager for it). The timing record looked for the fine counter when it
    // was made.
    auto procedure = [this](windowhandle hwnd, uint32_t message, uint32_t wparam, uint32_t lparam) {
        windowproc(hwnd, message, wparam, lparam);
    };
    window = video ? createwindow("Corvane Client", 0, 0, video->width, video->height, false, procedure)
                   : createfullscreenwindow("Corvane Client", procedure);
}

glwin32wrapperclass::~glwin32wrapperclass() {
    freeglobals();
}

void glwin32wrapperclass::windowproc(windowhandle hwnd, uint32_t message, uint32_t wparam, uint32_t lparam) {
    switch (message) {
    case wmcreate:
        if (video ? createhiddenglwindow(video->width, video->height)
                  : createglwindow(hwnd, screenwidth(), screenheight(), 32, 8, false)) {
            createglobals();
        } else {
            showglfailure();
            destroywindow(hwnd);
        }
        return;
    case wmdestroy:
        // The window goes now (a window manager closed it): its GL context goes first, while the
        // window still exists, and the rest of this pass draws nothing. GL calls on a destroyed
        // window each fail at the X server, slowly: they held the end up by up to a second.
        destroyglwindow();
        postquitmessage(0);
        return;
    case wmkeydown:
    case wmchar:
        // Escape ends the game in every state, a replay too.
        if (wparam == keyescape)
            postquitmessage(0);
        break;
    default:
        break;
    }
    source.windowmessage(message, wparam, lparam);
}

void glwin32wrapperclass::keypress(int key) {
    if (key == vkf11)
        source.send("hello");
    else if (key == vkf12)
        takescreenshot(window);
}

void glwin32wrapperclass::showglfailure() {
    glfailureshown = true;
    messagebox(0, "Unable to open opengl window, Try changeing Screen depth to 16bit color, 640x480 mode",
               nullptr, mbtopmost | mbtaskmodal);
}

void glwin32wrapperclass::createglobals() {
    // The sound: the layer starts, the samples load and the first song plays.
    sound = std::make_unique<clientsoundclass>(video != nullptr);
    if (video) {
        video->attach(sound->layer, source.clock());
        watchglswaps([this] { video->shown(); });
    }
    // The catalogues, the ships and the world, with what the keys reach. The
    // display draws the world, so it comes after it.
    game = std::make_unique<gameclass>(*sound->sound, source, sender);
    sound->join(*game, source.musicmessages(game->messages));
    drawing = std::make_unique<clientdrawingclass>(*game, timing.fpstext, sound.get());
    { displayinitclass init(drawing->bank); }
}

void glwin32wrapperclass::freeglobals() {
    // The ships tell the sound as they go, so the world goes before it; the sound closes its layer
    // last.
    drawing.reset();
    game.reset();
    sound.reset();
}

void glwin32wrapperclass::runloop() {
    while (runpass()) {
    }
    destroyglwindow();
}

bool glwin32wrapperclass::runpass() {
    const bool quit = pumpmessages();
    return loop.runpass() && !quit;
}

bool glwin32wrapperclass::ready() {
    return glwindowready();
}

void glwin32wrapperclass::show() {
    swapglbuffers();
}

void glwin32wrapperclass::drawframe() {
    clearscreen();
    drawing->display.drawscene();
}

namespace {

// The start of both screens: the background over the whole view.
void drawbackground(texturebankclass& bank) {
    clearscreen();
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0, 0, -18);
    bank.bindtexture(textureset::effect, 7, false);
    glRotatef(180, 1, 0, 0);
    glBegin(GL_QUADS);
    glTexCoord2f(1, 0);
    glVertex3f(12, 10, 0);
    glTexCoord2f(0, 0);
    glVertex3f(-12, 10, 0);
    glTexCoord2f(0, 1);
    glVertex3f(-12, -10, 0);
    glTexCoord2f(1, 1);
    glVertex3f(12, -10, 0);
    glEnd();
    glPopMatrix();
}

} // namespace

void glwin32wrapperclass::drawlogonscreen() {
    drawbackground(drawing->bank);
    drawtext(drawing->bank, nulltext, -0.15f, 0, textz, "Loging on To Server");
    drawtext(drawing->bank, nulltext, -0.15f, -0.05f, textz, "Esc to Abort");
    swapglbuffers();
}

void glwin32wrapperclass::drawloadingscreen() {
    drawbackground(drawing->bank);
    drawtext(drawing->bank, nulltext, -0.15f, 0, textz, "Loading...");
}

namespace {

constexpr const char* usage =
    "CorvaneClient [--record FILE | --play FILE [--video OUT [--fps N]]] [--dump FILE]";
constexpr const char* helptext =
    R"(Usage: CorvaneClient [--record FILE | --play FILE [--video OUT [--fps N]]] [--dump FILE]

Starts the game full screen on the X display, in the game's data folder (it reads
texture/, texture_high/, sound/, music/ and voice/ from the working folder and
writes screenshots there). The server, CorvaneServer, must run on the same
display; until it answers, the log-on screen shows. Escape quits.

Options:
    --record FILE  write what each pass of the game did to FILE: its steps with
                   their milliseconds and held keys (lines corvane-sim reads), the
                   frames drawn, F11 and F12
    --play FILE    play a recording instead of the keyboard and the clock, with no
                   server; it ends at the end of the file. A recording made with
                   another screen size or sound is refused.
    --video OUT    with --play: make the replay into a video file instead of showing
                   it, as fast as the machine allows, at the recording's screen
                   size, with its sound: OUT.webm (VP9, Opus) or OUT.mp4 (H.264,
                   AAC). Nothing shows on the screen; OUT appears only once whole.
    --fps N        frames per second of the video, 1 to 240 (default 60)
    --dump FILE    write the world's state after every step to FILE as corvane-sim
                   does (JSON Lines)
    --help         show this text
    --version      show the game's version

Exit codes: 0 the game ended (or the video was written); 1 no display, or a file
cannot be read or written (the video too: a full disc); 2 a bad command line or a
bad recording (the message names its line); 130 the video was interrupted.
)";

// The application object lives to the end of the program, as the window's procedure may still be
// called while the process ends.
glwin32wrapperclass* application = nullptr;

struct clientoptions {
    const char* record = nullptr;
    const char* play = nullptr;
    const char* dump = nullptr;
    const char* video = nullptr;
    const char* fps = nullptr;
};

// The world after every replayed step, as the scenario runner writes it.
class dumpstepsclass {
  public:
    explicit dumpstepsclass(std::ostream& out) : out(out) {}
    void step(gameclass& game, unsigned ms) { out << worldstatejson(game, ++count, ms) << '\n'; }

  private:
    std::ostream& out;
    unsigned count = 0;
};

// --video OUT and --fps N: only with --play, OUT ending in .webm or .mp4, and N a whole number in
// range. The problem, or "" when there is none.
std::string videoproblem(const char* play, const char* video, const char* fpstext, int& fps) {
    if (!video || !play)
        return video ? "--video needs --play FILE" : "--fps needs --video OUT";
    videoformat format;
    if (!videoformatof(video, format))
        return "the video " + std::string(video) +
               " must end in .webm (VP9 and Opus) or .mp4 (H.264 and AAC)";
    if (fpstext) {
        const std::string_view text = fpstext;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fps);
        if (error != std::errc() || end != text.data() + text.size() || fps < lowestfps || fps > highestfps)
            return "--fps takes a whole number from " + std::to_string(lowestfps) + " to " +
                   std::to_string(highestfps) + ", not \"" + std::string(text) + '"';
    }
    return "";
}

} // namespace

int corvaneclient(int argc, char** argv, std::ostream& out, std::ostream& err) {
    clientoptions options;
    for (int k = 1; k < argc; ++k) {
        std::string_view arg = argv[k];
        const char** value = arg == "--record"  ? &options.record
                             : arg == "--play"  ? &options.play
                             : arg == "--dump"  ? &options.dump
                             : arg == "--video" ? &options.video
                             : arg == "--fps"   ? &options.fps
                                                : nullptr;
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            printversion(out, "CorvaneClient");
            if (arg != "--version")
                out << helptext;
            return 0;
        }
        if (!value)
            return usageerror(err, "CorvaneClient", "unknown argument \"" + std::string(arg) + '"', usage);
        if (k + 1 >= argc)
            return usageerror(err, "CorvaneClient",
                              std::string(arg) + (arg == "--fps" ? " needs a number" : " needs a file name"),
                              usage);
        *value = argv[++k];
    }
    if (options.record && options.play)
        return usageerror(err, "CorvaneClient", "--record and --play cannot be used together", usage);
    int fps = 60;
    if (options.video || options.fps) {
        const std::string problem = videoproblem(options.play, options.video, options.fps, fps);
        if (!problem.empty())
            return usageerror(err, "CorvaneClient", problem, usage);
    }
    limitallocatorarenas();
    if (!connectdisplay()) {
        err << "CorvaneClient: no X display (DISPLAY is \"" << (getenv("DISPLAY") ? getenv("DISPLAY") : "")
            << "\")\n";
        return 1;
    }
    const std::string sound = "impacts " + std::to_string(impactsamplecount());
    std::string settings = recordingsettings(screenwidth(), screenheight(), sound);
    int videowidth = 0, videoheight = 0;
    uint32_t gamems = 0;

    std::unique_ptr<replaysourceclass> replay;
    if (options.play) {
        std::ifstream in(options.play);
        if (!in) {
            err << "CorvaneClient: cannot read " << options.play << '\n';
            return 1;
        }
        recordingclass recording;
        std::string error;
        if (!readrecording(in, recording, error)) {
            err << "CorvaneClient: " << options.play << ": " << error << '\n';
            return 2;
        }
        if (options.video && !recordingscreen(recording.settings, videowidth, videoheight)) {
            err << "CorvaneClient: " << options.play << " names no screen size: " << recording.settings
                << '\n';
            return 2;
        }
        // A video is drawn at the recording's own screen size, whatever the display's.
        if (options.video)
            settings = recordingsettings(videowidth, videoheight, sound);
        if (recording.settings != settings) {
            err << "CorvaneClient: " << options.play << " was recorded with " << recording.settings
                << "; this game runs with " << settings << ", so it would not replay the same game\n";
            return 2;
        }
        for (const recordedpass& pass : recording.passes)
            for (const recordedstep& step : pass.steps)
                gamems += pass.running ? step.step.ms : 0;
        replay = std::make_unique<replaysourceclass>(std::move(recording));
    }
    std::unique_ptr<videooutputclass> video;
    if (options.video) {
        if (!loopbackavailable()) {
            err << "CorvaneClient: OpenAL Soft has no loopback device (ALC_SOFT_loopback) to mix the video's "
                   "sound\n";
            return 1;
        }
        if (gamems == 0) {
            err << "CorvaneClient: " << options.play << " holds no game time, so there is no video to make\n";
            return 2;
        }
        video = std::make_unique<videooutputclass>();
        std::string error;
        if (!video->open(options.video, fps, videowidth, videoheight, gamems, err, isatty(2), error)) {
            err << "CorvaneClient: " << error << '\n';
            return 1;
        }
    }
    std::ofstream recordfile, dumpfile;
    std::unique_ptr<recorderclass> recorder;
    if (options.record) {
        recordfile.open(options.record);
        if (!recordfile) {
            err << "CorvaneClient: cannot write " << options.record << '\n';
            return 1;
        }
        recorder = std::make_unique<recorderclass>(recordfile);
        recorder->settings(settings);
    }
    std::unique_ptr<dumpstepsclass> dump;
    if (options.dump) {
        dumpfile.open(options.dump);
        if (!dumpfile) {
            err << "CorvaneClient: cannot write " << options.dump << '\n';
            return 1;
        }
        dump = std::make_unique<dumpstepsclass>(dumpfile);
    }

    platformclockclass machineclock;
    platformkeyboardclass machinekeys;
    machinesourceclass machine(machineclock, machinekeys);
    std::unique_ptr<recordingteeclass> tee;
    if (recorder)
        tee = std::make_unique<recordingteeclass>(machine, *recorder);
    passsourceclass& source = replay ? *replay : tee ? static_cast<passsourceclass&>(*tee) : machine;
    installterminationhandlers();
    // The application object: the window, the GL context and the global objects.
    application = new glwin32wrapperclass(source, video.get());
    glwin32wrapperclass* app = application;
    if (dump)
        app->afterstep = [&dump](gameclass& game, unsigned ms) { dump->step(game, ms); };
    if (!app->window && !app->glfailureshown) {
        // No visual for the GL context at all: the same box as a context that cannot be made.
        app->showglfailure();
        return 0;
    }
    app->announce();
    app->runloop();
    // The video takes the sound up to the end before the sound goes.
    const int videoexit = video ? video->end(terminationrequested(), out, err) : 0;
    // The stop order; the application object itself lives on to the end of the program.
    app->freeglobals();
    // The sources end with this call, so the window goes first: nothing of it reaches them later.
    destroywindow(app->window);
    return video ? videoexit : quitexitcode();
}
