// Save state slots: where they live, their thumbnails, the hot keys'
// requests and the saves and loads done at the end of a frame.
#include "state/save_slots.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "runtime/exit.h"
#include "runtime/player.h"
#include "state/state.h"

namespace ornqx {

namespace {

constexpr int kThumbnailSide = 160;  // the longer side of a thumbnail at most

// Makes each prefix of the path that ends before a slash or at the end, parents first: "/a/b"
// gives "/a", then "/a/b". Starting at 1 keeps the leading slash of an absolute path from
// producing an empty name. A folder that already exists counts as made, so repeated calls succeed.
bool make_folders(const std::string& path) {
  for (size_t at = 1; at <= path.size(); at++) {
    if (at < path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// The screen, scaled down by a whole factor to at most kThumbnailSide.
void write_thumbnail(Player& p, const std::string& path) {
  const Screen& s = p.screen;
  // The division rounds up so that the longer side fits: 640 x 480 gives 799 / 160 = 4 and a
  // picture of 160 x 120. The lower bound of 1 keeps a smaller screen at its own size and the
  // divisions below valid.
  const int step = std::max(1, (std::max(s.width, s.height) + kThumbnailSide - 1) / kThumbnailSide);
  const int w = s.width / step, h = s.height / step;
  // A very flat screen can lose its shorter side: 1000 x 5 has step 7, and 5 / 7 is 0. It then
  // gets no thumbnail.
  if (w < 1 || h < 1) return;
  std::vector<uint8_t> small(static_cast<size_t>(w) * h);
  // One pixel stands for each step x step block. The values are palette indices, so averaging them
  // would give unrelated colours.
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) small[static_cast<size_t>(y) * w + x] = s.composition[static_cast<size_t>(y) * step * s.width + x * step];
  std::string error;
  if (!write_indexed_png(path.c_str(), small.data(), w, h, p.palette.dac, error))
    std::fprintf(stderr, "ornqx: cannot write the thumbnail %s: %s\n", path.c_str(), error.c_str());
}

bool valid_slot(int slot) { return slot >= 1 && slot <= kStateSlots; }

}  // namespace

// Asking for the folder also creates it, so even a load or a path query can make it. The result is
// "" both without a base folder and when a folder on the way cannot be made.
std::string state_folder(const Player& p) {
  const std::string base = user_data_folder();
  if (base.empty()) return "";
  char name[16];
  std::snprintf(name, sizeof name, "%08x", image_checksum(p));
  const std::string folder = base + "/" + name;
  return make_folders(folder) ? folder : "";
}

std::string slot_state_path(const Player& p, int slot) {
  const std::string folder = state_folder(p);
  return folder.empty() || !valid_slot(slot) ? "" : folder + "/slot" + std::to_string(slot) + ".state";
}

std::string slot_thumbnail_path(const Player& p, int slot) {
  const std::string folder = state_folder(p);
  return folder.empty() || !valid_slot(slot) ? "" : folder + "/slot" + std::to_string(slot) + ".png";
}

// The result speaks for the state alone: a thumbnail that cannot be written is only reported on
// standard error. It comes second, so a failed save leaves the slot's earlier picture in place.
bool save_to_slot(Player& p, int slot, std::string& error) {
  const std::string path = slot_state_path(p, slot);
  if (path.empty()) {
    error = "there is no data folder to keep it in";
    return false;
  }
  if (!save_state_file(p, path, error)) return false;
  write_thumbnail(p, slot_thumbnail_path(p, slot));
  return true;
}

bool load_from_slot(Player& p, int slot, std::string& error) {
  const std::string path = slot_state_path(p, slot);
  if (path.empty()) {
    error = "there is no data folder to find it in";
    return false;
  }
  return load_state_file(p, path, error);
}

void save_slot_saying(Player& p, int slot) {
  std::string error;
  if (save_to_slot(p, slot, error))
    std::fprintf(stderr, "ornqx: saved the state to slot %d\n", slot);
  else
    std::fprintf(stderr, "ornqx: cannot save the state to slot %d: %s\n", slot, error.c_str());
}

void load_slot_saying(Player& p, int slot) {
  std::string error;
  if (load_from_slot(p, slot, error)) {
    std::fprintf(stderr, "ornqx: loaded the state of slot %d\n", slot);
    present_frame(p, p.screen.composition.data());  // seen at once, also while paused
  } else {
    std::fprintf(stderr, "ornqx: cannot load the state of slot %d: %s\n", slot, error.c_str());
  }
}

// Saving comes before loading, so if both were asked for in the same frame, the load reads back
// the state just saved.
void state_hot_keys(Player& p) {
  if (take_hot_key(p, HotKey::save_state)) save_slot_saying(p, p.states.slot);
  if (take_hot_key(p, HotKey::load_state)) load_slot_saying(p, p.states.slot);
  if (take_hot_key(p, HotKey::state_slots)) run_slot_menu(p);
}

void state_frame_boundary(Player& p) {
  state_hot_keys(p);
  std::string error;
  const Settings& st = p.settings;
  // The test for more than 0 turns the option off for 0 and keeps a negative number from becoming
  // a huge frame count in the cast. Hot keys have been served by now, so the file holds the game
  // as they left it.
  if (st.save_state_frame > 0 && p.timing.frames == static_cast<uint64_t>(st.save_state_frame) &&
      !save_state_file(p, st.save_state_path, error))
    std::fprintf(stderr, "ornqx: cannot save the state %s: %s\n", st.save_state_path.c_str(), error.c_str());
}

void start_from_state(Player& p) {
  const std::string& path = p.settings.load_state_path;
  if (path.empty()) return;
  std::string error;
  // The flag is up only during the load, which lets the code it calls tell a start from a load in
  // mid-game.
  p.states.starting = true;
  const bool loaded = load_state_file(p, path, error);
  p.states.starting = false;
  if (!loaded) {
    std::fprintf(stderr, "ornqx: cannot load the state %s: %s\n", path.c_str(), error.c_str());
    throw PlayerExit{kExitStatus};
  }
}

}  // namespace ornqx
