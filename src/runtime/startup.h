// Start-up state and the top level: finding and loading the program image,
// initialising every service, the frame loop and the shutdown.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ornqx {

struct Player;
struct Settings;

struct Startup {
  std::string start_directory;          // working directory at start; restored on every exit
  std::string packaged_player;           // path of a packaged player, whose archive is read
  int32_t archive_offset = 0;     // byte offset of the appended archive in packaged_player; 0 = none
  uint32_t exec_size = 0, zip_size = 0;
  bool trace_program = false;
  bool demo = false;
  bool alt_x = false;           // quit request (Alt+X, window closed, frame limit)
  std::string image_path;       // the file the image was read from
  uint32_t image_checksum = 0;  // CRC-32 of the image as loaded (names its save states)
  std::vector<std::string> args;  // argv of the player
};

// Runs the player with the command line; returns the exit status.
int player_main(Player& p, int argc, char** argv);
// Runs it with the settings and the command line already read: `args` holds
// argument 0, then the image and the program's arguments (options removed).
int player_main(Player& p, const Settings& settings, std::vector<std::string> args);

// True when this executable is a packaged player (an image is appended).
bool is_packaged_player(const char* argv0);
// The path of this executable when it is a packaged player, else "".
std::string packaged_game_path(const char* argv0);

// Everything before the first frame: settings, the image, the platform,
// keyboard and joystick (a host that runs the frames itself, such as the
// browser, then calls initialise_services and mainloop).
void start_player(Player& p, int argc, char** argv);
void start_player(Player& p, const Settings& settings, std::vector<std::string> args);

// Pieces of the start-up, also used by tests.
void load_program(Player& p);   // steps that find and load the image into mem
// The image part of those steps, from the bytes of the file holding it
// (the image starts at `offset`); `path` names the file in messages.
void load_image_bytes(Player& p, const unsigned char* file, size_t size, size_t offset, const std::string& path);
// Fills argc, argv and the argument area from start.args (done by
// load_image_bytes; again when a replay gives the recorded arguments).
void copy_program_arguments(Player& p);
void initialise_services(Player& p);
void run_frame_loop(Player& p);
void shut_down(Player& p);
// Restores the start directory; called on every way out.
void restore_start_directory(Player& p);

}  // namespace ornqx
