/*
 * Opens an SDL window with a GL context by trying dialects in turn and keeping the first for which
 * both can be made. The resulting object owns the window, the context and one start of SDL's video
 * and event subsystems, and its destructor gives all three back. When every try fails, open()
 * undoes its own work, so the caller has only the error text to deal with.
 */
#include "platform/render/gl/GlContext.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace cr {

namespace {

// SDL holds these attributes globally until they are changed, so the reset drops whatever an
// earlier try or other code left behind.
void setAttributes(GlDialect dialect) {
    SDL_GL_ResetAttributes();
    if (dialect == GlDialect::Desktop33) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

}  // namespace

std::unique_ptr<GlWindow> GlWindow::open(const GlWindowSettings& settings, std::string& error) {
    // SDL counts these starts; a success is matched by one quit, either at the end of a failed
    // open or in the destructor.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    std::vector<GlDialect> tries;
    if (settings.dialect) {
        tries.push_back(*settings.dialect);
    } else {
        tries = {GlDialect::Desktop33, GlDialect::Es30};
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.hidden ? SDL_WINDOW_HIDDEN : 0;
    flags |= settings.resizable ? SDL_WINDOW_RESIZABLE : 0;
    // One reason per failed try, joined with "; ", so the caller learns why each dialect was
    // turned down.
    std::string reasons;
    for (GlDialect dialect : tries) {
        setAttributes(dialect);
        SDL_Window* window =
            SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             settings.size.width, settings.size.height, flags);
        if (window == nullptr) {
            reasons += std::string(reasons.empty() ? "" : "; ") +
                       "cannot open a window: " + SDL_GetError();
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (context == nullptr) {
            // The error is read before the window is destroyed, since a later SDL call may replace
            // it.
            reasons += std::string(reasons.empty() ? "" : "; ") + "no " + dialectName(dialect) +
                       " context: " + SDL_GetError();
            SDL_DestroyWindow(window);
            continue;
        }
        // The constructor is private, which std::make_unique cannot reach.
        std::unique_ptr<GlWindow> opened(new GlWindow());
        opened->window_ = window;
        opened->context_ = context;
        opened->dialect_ = dialect;
        // Without vsync the caller paces frames itself.
        opened->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
        const char* driver = SDL_GetCurrentVideoDriver();
        opened->swapNeverWaits_ = driver != nullptr && std::strcmp(driver, "offscreen") == 0;
        return opened;
    }
    error = reasons;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
}

std::unique_ptr<GlWindow> GlWindow::openOffscreen(PixelSize size, std::string& error) {
    // A variable that is set but empty counts as no choice. SDL reads the hint when its video
    // subsystem starts, so it has to be set before open() is called.
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen == nullptr || *chosen == '\0') {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
    GlWindowSettings settings;
    settings.size = size;
    settings.hidden = true;
    settings.resizable = false;
    return open(settings, error);
}

GlWindow::~GlWindow() {
    // The reverse of the order in open(): the context goes before its window, and both before the
    // subsystem they live in.
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

PixelSize GlWindow::size() const {
    PixelSize s;
    SDL_GetWindowSize(window_, &s.width, &s.height);
    return s;
}

PixelSize GlWindow::drawableSize() const {
    PixelSize s;
    SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
    return s;
}

void GlWindow::makeCurrent() {
    SDL_GL_MakeCurrent(window_, context_);
}

// Acts on whichever context is current on this thread, so call makeCurrent() first when there are
// several.
void GlWindow::finish() {
    glFinish();
}

void GlWindow::swap() {
    if (swapNeverWaits_) {
        // Nothing else drains the queue there: the software rasteriser would keep frame after
        // frame in memory (some 60 MB a second of a level in a 1280x720 window).
        glFinish();
    }
    SDL_GL_SwapWindow(window_);
}

}  // namespace cr
