// Save state slots and their hot keys: the states of a game live in the
// user's data folder, one folder per game named by its image's checksum,
// as slotN.state with a thumbnail slotN.png of the screen. Saving and
// loading happen at the end of a frame: the hot keys (save_state,
// load_state, state_slots) and --save-state ask for it, the frame cycle
// does it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ornqx {

struct Player;

inline constexpr int kStateSlots = 9;
struct SaveStates {
  int slot = 1;                       // the current slot, 1..kStateSlots
  bool starting = false;              // the run is starting from a state (--load-state)
  std::vector<uint8_t> overlay;       // the picture on screen with the slot menu over it
};

// The folder of this game's states (made when absent); "" when there is no
// data folder.
std::string state_folder(const Player& p);
std::string slot_state_path(const Player& p, int slot);
std::string slot_thumbnail_path(const Player& p, int slot);

bool save_to_slot(Player& p, int slot, std::string& error);
bool load_from_slot(Player& p, int slot, std::string& error);
// The same, saying on standard error what was done or why it could not be.
void save_slot_saying(Player& p, int slot);
void load_slot_saying(Player& p, int slot);

// The saves and loads the hot keys asked for (between frames, also while
// the game is paused).
void state_hot_keys(Player& p);
// The end of a frame: the hot keys' saves and loads, and --save-state.
void state_frame_boundary(Player& p);
// Before the first frame: the state --load-state names, if any. A state
// that cannot be loaded ends the run with one line saying why.
void start_from_state(Player& p);

// The slot menu, over the picture on screen until it is closed (state_menu.cpp).
void run_slot_menu(Player& p);
// Draws the menu with slot `selected` chosen into a picture of w x h shown
// with `palette6` (the menu's colours are the nearest to black and white).
void draw_slot_menu(Player& p, int selected, uint8_t* pixels, int w, int h, const uint8_t* palette6);

}  // namespace ornqx
