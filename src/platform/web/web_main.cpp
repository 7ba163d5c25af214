// The player in a browser page. The page (made by `ornpack web`) fetches
// the game's files into the game's folder, loads the files the game saved
// before from the browser's store, and calls main with the image's name.
//
// Frames are run by the browser: emscripten_set_main_loop calls run_frame
// at every animation frame (the display's rate, paused in hidden tabs), and
// run_frame runs one frame of the game when the player's clock says it is
// due. The alternative, Asyncify, would let the player's own blocking loop
// yield inside its waits, but it rewrites the whole program to unwind and
// rewind its stack, which makes the player larger and every frame slower,
// and it cannot be combined with the browser's native exceptions that carry
// the player's exits. The player's loop already runs one frame per call
// (mainloop), so handing that call to the browser costs nothing. Waits
// inside a frame return at once in the browser (Clock::sleep).
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

#include "input/input.h"
#include "render/screen.h"
#include "runtime/exit.h"
#include "runtime/frame.h"
#include "runtime/player.h"
#include "runtime/startup.h"

namespace {

ornqx::Player* player = nullptr;  // lives as long as the page
bool virtual_clock = false;
uint64_t pause_at_frame = 0;      // ORNQX_WEB_PAUSE_AT: stop running frames after this one (tests)
double frame_ms_total = 0;        // time spent in frames, for the page's measurements
uint64_t frames_timed = 0;

// Tells the page that the game is over, with its exit status; the page
// shows what the player wrote on standard error, if anything.
EM_JS(void, page_game_ended, (int status), {
  if (Module['onGameEnded']) Module['onGameEnded'](status);
});

void end_game(int status) {
  emscripten_cancel_main_loop();
  page_game_ended(status);
}

// A gamepad shows itself to the page only once one of its buttons is
// pressed: open joystick 0 again whenever another one appears.
int gamepads_seen = 0;
void connect_gamepad(ornqx::Player& p) {
  const int count = SDL_NumJoysticks();
  if (count > gamepads_seen && !p.input.joystick_device) ornqx::init_joystick(p);
  gamepads_seen = count;
}

void run_frame() {
  ornqx::Player& p = *player;
  try {
    if (p.vm.live_processes <= 0 || ornqx::quit_requested(p)) {
      ornqx::shut_down(p);
      ornqx::restore_start_directory(p);
      end_game(ornqx::kExitStatus);
      return;
    }
    if (pause_at_frame > 0 && p.timing.frames >= pause_at_frame) return;
    // The virtual clock moves only inside the frame: every animation frame
    // runs one game frame.
    if (!virtual_clock && !ornqx::frame_due(p)) return;
    connect_gamepad(p);
    const double start = emscripten_get_now();
    ornqx::mainloop(p);
    if (p.timing.splash_duration == 0) {
      frame_ms_total += emscripten_get_now() - start;
      frames_timed++;
    }
  } catch (const ornqx::PlayerExit& done) {
    ornqx::restore_desktop_mode(p);
    ornqx::restore_start_directory(p);
    end_game(done.status);
  }
}

}  // namespace

// The mean time the player spent in one frame so far, in milliseconds.
extern "C" EMSCRIPTEN_KEEPALIVE double ornqx_web_frame_ms() {
  return frames_timed ? frame_ms_total / static_cast<double>(frames_timed) : 0.0;
}

// Runs up to n frames at once, without the browser in between, and returns
// the milliseconds they took: for measuring the player's own cost on the
// virtual clock, where frames need no waiting.
extern "C" EMSCRIPTEN_KEEPALIVE double ornqx_web_time_frames(int n) {
  if (!player || !virtual_clock) return -1;
  const double start = emscripten_get_now();
  try {
    for (int i = 0; i < n && player->vm.live_processes > 0 && !ornqx::quit_requested(*player); i++)
      ornqx::mainloop(*player);
  } catch (const ornqx::PlayerExit& done) {
    ornqx::restore_desktop_mode(*player);
    end_game(done.status);
  }
  return emscripten_get_now() - start;
}

// Frames run so far.
extern "C" EMSCRIPTEN_KEEPALIVE double ornqx_web_frames() {
  return player ? static_cast<double>(player->timing.frames) : 0.0;
}

int main(int argc, char** argv) {
  player = new ornqx::Player;
  ornqx::Player& p = *player;
  if (const char* n = std::getenv("ORNQX_WEB_PAUSE_AT")) pause_at_frame = std::strtoull(n, nullptr, 10);
  try {
    ornqx::start_player(p, argc, argv);
    virtual_clock = p.settings.virtual_clock;
    // Kept on, so that gamepads connected later are seen.
    SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    gamepads_seen = SDL_NumJoysticks();
    ornqx::initialise_services(p);
  } catch (const ornqx::PlayerExit& done) {
    ornqx::restore_desktop_mode(p);
    end_game(done.status);
    return done.status;
  }
  emscripten_set_main_loop(run_frame, 0, 0);
  return 0;
}
