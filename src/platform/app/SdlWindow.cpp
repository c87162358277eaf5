/*
 * Opens a GL window, owns it, and turns size, title, full-screen and screen-saver requests into
 * SDL calls. The full-screen state is the last one asked for, not one read back from SDL.
 */
#include "platform/app/SdlWindow.h"

#include <SDL.h>

#include "platform/app/WindowSystem.h"

namespace cr {

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, ScreenSize size,
                                           std::string& error) {
    // Checked first, so a missing display is reported as such before any GL window is tried.
    if (!displayNamed()) {
        error = "no display";
        return nullptr;
    }
    GlWindowSettings settings;
    settings.title = title;
    settings.size = {size.width, size.height};
    std::unique_ptr<GlWindow> gl = GlWindow::open(settings, error);
    if (!gl) {
        return nullptr;
    }
    // The constructor is private, so make_unique cannot call it.
    return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(gl)));
}

SdlWindow::~SdlWindow() = default;

ScreenSize SdlWindow::size() const {
    const PixelSize s = gl_->size();
    return {s.width, s.height};
}

void SdlWindow::resize(ScreenSize size, bool fullScreen) {
    SDL_SetWindowSize(gl_->window(), size.width, size.height);
    fullScreen_ = fullScreen;
    SDL_SetWindowFullscreen(gl_->window(), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindow::toggleFullScreen() {
    // resize sets the same flag, so a toggle after it flips the state that was asked for there.
    fullScreen_ = !fullScreen_;
    SDL_SetWindowFullscreen(gl_->window(), fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindow::setSleepAllowed(bool allowed) {
    allowed ? SDL_EnableScreenSaver() : SDL_DisableScreenSaver();
}

void SdlWindow::setTitle(const std::string& title) {
    SDL_SetWindowTitle(gl_->window(), title.c_str());
}

}  // namespace cr
