// What the machine the game runs on provides around the game: its window and its frame loop.
// The desktop build and the browser build each have their own definitions (Host.cpp in
// platform/app and in platform/web); the rest of the program is the same code in both.
#pragma once

#include <functional>
#include <memory>

#include "platform/app/SdlWindow.hpp"

namespace pw {

class Backend;
class Log;

// Opens the window backend; null when it cannot (the reason is logged). Desktop: an SdlWindow;
// browser: the page's canvas, sized to the window at the device's pixel ratio.
std::unique_ptr<Backend> OpenWindow(const SdlWindow::Config& config, Log& log);

// Calls `frame` until it returns false, then returns `finish()` (the exit status). A blocking
// loop on the desktop and for headless runs; in the browser a windowed game hands its frames
// to the browser's animation frames instead and this call does not return (the functions and
// the caller's locals stay alive for the life of the page).
int RunFrameLoop(const std::function<bool()>& frame, const std::function<int()>& finish,
                 bool blocking);

// Whether the trace is read while the game runs (the browser's page reads it between frames), so
// that each line must reach the file as it is written. The desktop writes it many lines at a time.
bool TraceReadWhileRunning();

}  // namespace pw
