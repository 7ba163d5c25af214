// The platform layer: the only code that talks to SDL (its sdl2* files, the
// SDL2 backend). The rest of the player sees a screen it presents 8-bit
// pictures to, input events in the player's own key codes, a millisecond
// clock, and beside them the audio device (audio.h) and the joystick
// (joystick.h). Two screen backends: SDL2 (a real window) and headless (no
// window, pictures kept in memory, input from a script).
//
// A backend library (ornqx_sdl2 is one) provides the functions the rest of
// the player calls without knowing it: make_sdl2_platform (the window),
// open_audio, open_first_joystick, key_from_name and write_picture_bmp.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/keys.h"

namespace ornqx {

struct Settings;

enum class EventKind : uint8_t {
  none,
  key_down,      // key and hardware (the key's code), repeat flag, mods
  key_up,
  text,          // text = one byte of typed text
  mouse_move,    // x, y in game pixels
  button_down,   // button 1 left, 2 middle, 3 right
  button_up,
  joy_axis,      // which, value
  joy_button_down,
  joy_button_up,
  joy_hat,       // value = hat bits (1 up, 2 right, 4 down, 8 left)
  quit,          // window closed
  resized,       // the window changed size: present again
  focus_gained,  // the window has the keyboard again
  focus_lost,    // and lost it
};

struct InputEvent {
  EventKind kind = EventKind::none;
  Key key = Key::none;   // key events: the player's key code
  uint8_t hardware = 0;  // and the byte that stands for the physical key
  bool repeat = false;
  uint32_t mods = 0;     // keymod bits for key events
  uint8_t text = 0;
  int32_t x = 0, y = 0;  // pointer position in game pixels
  int32_t which = 0;     // axis, button or hat number
  int32_t value = 0;
};

// The picture on screen: palette indices and the palette (6-bit components)
// it was shown with. The 8-bit picture is the truth for captures and
// recordings, whatever the window does with it.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> pixels;
  uint8_t palette6[768] = {};
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Opens or resizes the screen to w x h game pixels. False on failure.
  virtual bool open_screen(int w, int h, bool fullscreen) = 0;
  virtual bool has_screen() const = 0;
  // Shows an 8-bit picture (w x h, row pitch w) through a palette of 256
  // colours with 6-bit components (768 bytes).
  virtual void present(const uint8_t* pixels, int w, int h, const uint8_t* palette6) = 0;
  // The palette changed: show the last picture again with it at once.
  virtual void set_palette(const uint8_t* palette6) = 0;
  // Shows a true-colour picture (0xRRGGBB per pixel, row pitch w) at the
  // screen's top-left corner: the start-up splash.
  virtual void present_rgb(const uint32_t* rgb, int w, int h) = 0;
  // The picture presented last.
  virtual const Picture& last_picture() const = 0;
  // Whether the last picture must survive changes to the buffer it was
  // presented from (frame recording reads the previous frame's picture).
  virtual void keep_pictures(bool) {}
  virtual bool poll_event(InputEvent& ev) = 0;
  virtual void set_title(const char* title) = 0;
  virtual bool is_fullscreen() const = 0;
  // Toggles full screen; false when the change failed.
  virtual bool toggle_fullscreen() = 0;
  virtual void warp_mouse(int x, int y) = 0;
  virtual void show_cursor(bool show) = 0;
  virtual bool headless() const = 0;
  // Whether the user asked to stop (closed the window, Alt+X, Ctrl+Esc),
  // seen among the waiting events without taking any: asked while the
  // game's processes are stuck in a loop and read no input.
  virtual bool stop_requested() { return false; }

  // Milliseconds since start, and waiting.
  virtual uint32_t ticks() = 0;
  virtual void sleep(uint32_t ms) = 0;
  // The milliseconds go on from `ms`: a save state loaded takes its clock back.
  virtual void resume_clock_at(uint32_t) {}
};

// Picks the backend from the settings (ORNQX_VIDEO) and the clock
// (ORNQX_CLOCK). When no window can be had at all, says so on standard error
// and runs headless.
std::unique_ptr<Platform> make_platform(const Settings& s);
std::unique_ptr<Platform> make_headless_platform(const Settings& s);
// Null when SDL video cannot start.
std::unique_ptr<Platform> make_sdl2_platform(const Settings& s);

// Picture files written from what is on screen (platform/picture_files.cpp,
// platform/sdl2_bmp.cpp).
// An 8-bit indexed PNG holding the palette indices, its palette the 6-bit
// components times 4. False with `error` set when it could not be written.
bool write_indexed_png(const char* path, const uint8_t* pixels, int w, int h, const uint8_t* palette6,
                       std::string& error);
// The folder of the user's own data for the player ("" when there is none).
std::string user_data_folder();
// The same into an open file (left open).
bool write_indexed_png(std::FILE* f, const uint8_t* pixels, int w, int h, const uint8_t* palette6,
                       std::string& error);
// An 8-bit BMP of the picture with its palette (components times 4).
bool write_picture_bmp(const char* path, const Picture& picture, std::string& error);

}  // namespace ornqx
