/*
 * Translates between names and numbers for the assembler: instructions, built-ins and local slots
 * can be looked up in both directions, and reserved globals by name or by address. The first two
 * tables are expanded from the runtime's .def lists, while slot names and reserved globals are
 * typed out here with positions taken from the runtime layout. The lookups scan from the front and
 * the first match wins. A miss gives a null pointer, -1, false or an empty result, so the caller
 * decides whether it is an error. Returned pointers refer to the static tables and must not be
 * freed.
 */
#include "tables.h"

#include <array>

#include "runtime/layout.h"

namespace ornasm {
namespace {

const auto& ops = op_table;

// The macro drops the routine column, so the runtime functions named in the list need not be
// declared here.
constexpr BuiltinInfo builtins[] = {
#define BUILTIN(number, name, args, routine) {number, name, args},
#include "runtime/builtins.def"
#undef BUILTIN
};

struct SlotName {
  std::string_view name;
  int slot;
};
namespace s = ornqx::slot;
// The order of rows carries no meaning, since the slot number comes from the layout constant
// beside each name. A slot without a row can't be found by name and has no name to print.
constexpr SlotName slot_names[] = {
    {"id", s::id}, {"scan_id", s::scan_id}, {"process_type", s::process_type},
    {"type_scan", s::type_scan}, {"status", s::status}, {"param_count", s::param_count},
    {"param_next", s::param_next}, {"saved_ip", s::saved_ip}, {"saved_stack", s::saved_stack},
    {"executed", s::executed}, {"painted", s::painted}, {"m8_object", s::m8_object},
    {"prev_coord_type", s::prev_coord_type}, {"frame_percent", s::frame_percent},
    {"box_x0", s::box_x0}, {"box_y0", s::box_y0}, {"box_x1", s::box_x1}, {"box_y1", s::box_y1},
    {"func_level", s::func_level}, {"caller_id", s::caller_id}, {"parent", s::parent},
    {"child", s::child}, {"younger_sibling", s::younger_sibling},
    {"older_sibling", s::older_sibling}, {"priority", s::priority},
    {"coord_type", s::coord_type}, {"x", s::x}, {"y", s::y}, {"z", s::z}, {"graph", s::graph},
    {"flags", s::flags}, {"size", s::size}, {"angle", s::angle}, {"region", s::region},
    {"file", s::file}, {"angle_graphs", s::angle_graphs}, {"height", s::height},
    {"view_mask", s::view_mask}, {"resolution", s::resolution}, {"radius", s::radius},
    {"m8_wall", s::m8_wall}, {"m8_sector", s::m8_sector},
    {"m8_next_sector", s::m8_next_sector}, {"m8_step", s::m8_step}};

namespace g = ornqx::global;
// Each row gives name, address, count, stride and fields, with field offsets counted in words from
// the start of an entry. With a stride of 1 the count is simply the size in words. The vectors are
// built at program start, so static initialisers in other source files must not rely on this
// table.
const std::vector<ReservedGlobal> reserved = {
    {"mouse", g::mouse, 14, 1,
     {{"x", 0}, {"y", 1}, {"z", 2}, {"file", 3}, {"graph", 4}, {"angle", 5}, {"size", 6},
      {"flags", 7}, {"region", 8}, {"left", 9}, {"middle", 10}, {"right", 11}}},
    {"scroll", g::scroll, 10, g::scroll_entry_words,
     {{"z", 0}, {"camera", 1}, {"ratio", 2}, {"speed", 3}, {"region1", 4}, {"region2", 5},
      {"x1", 6}, {"y1", 7}, {"x2", 8}, {"y2", 9}}},
    {"m7", g::m7, 10, g::m7_entry_words,
     {{"z", 0}, {"camera", 1}, {"height", 2}, {"distance", 3}, {"horizon", 4}, {"focus", 5},
      {"color", 6}}},
    {"joy", g::joy, 8, 1, {}},
    {"setup", g::setup, 11, 1, {{"master", 5}, {"effects", 6}, {"cd", 7}}},
    {"net", g::net, 9, 1, {}},
    {"m8", g::m8, 10, g::m8_entry_words, {{"z", 0}, {"camera", 1}, {"height", 2}, {"angle", 3}, {"pitch", 3}}},
    {"dirinfo", g::dirinfo, 1026, 1, {{"count", 0}, {"names", 1}}},
    {"fileinfo", g::fileinfo, 146, 1,
     {{"fullpath", 1}, {"drive", 65}, {"dir", 67}, {"name", 132}, {"ext", 136}, {"size", 138},
      {"day", 139}, {"month", 140}, {"year", 141}, {"hour", 142}, {"min", 143}, {"sec", 144},
      {"attrib", 145}}},
    {"video_modes", g::video_modes, 32, 3, {{"width", 0}, {"height", 1}, {"mode", 2}}},
    {"timer", g::timer, 10, 1, {}},
    {"text_depth", g::text_depth, 1, 1, {}},
    {"fading", g::fading, 1, 1, {}},
    {"shift_state", g::shift_state, 1, 1, {}},
    {"ascii", g::ascii, 1, 1, {}},
    {"scan_code", g::scan_code, 1, 1, {}},
    {"joystick_on", g::joystick_on, 1, 1, {}},
    {"restore_type", g::restore_type, 1, 1, {}},
    {"dump_type", g::dump_type, 1, 1, {}},
    {"process_time_limit", g::process_time_limit, 1, 1, {}},
    {"fps", g::fps, 1, 1, {}},
    {"argc", g::argc, 1, 1, {}},
    {"argv", g::argv, 10, 1, {}},
    {"vsync", g::vsync, 1, 1, {}},
    {"drawing_depth", g::drawing_depth, 1, 1, {}},
    {"video_mode_count", g::video_mode_count, 1, 1, {}},
    {"file_unit_size", g::file_unit_size, 1, 1, {}},
};

}  // namespace

const OpInfo* find_op(std::string_view name) {
  for (const auto& o : ops)
    if (o.name == name) return &o;
  return nullptr;
}

const OpInfo* find_op(int code) {
  for (const auto& o : ops)
    if (o.code == code) return &o;
  return nullptr;
}

const BuiltinInfo* find_builtin(std::string_view name) {
  for (const auto& b : builtins)
    if (b.name == name) return &b;
  // Runs only after the whole list was tried for an exact name, so a plain "abc" wins over an
  // "abc/def" listed before it. If several slashed names share a first half, the earliest in the
  // list is returned.
  for (const auto& b : builtins) {
    auto slash = b.name.find('/');
    if (slash != std::string_view::npos && b.name.substr(0, slash) == name) return &b;
  }
  return nullptr;
}

const BuiltinInfo* find_builtin(int number) {
  for (const auto& b : builtins)
    if (b.number == number) return &b;
  return nullptr;
}

// True only when the full slashed spelling is given and listed: for an entry "load_map/pcx", the
// name "load_map" alone gives false although find_builtin accepts it.
bool is_slashed_builtin(std::string_view name) {
  for (const auto& b : builtins)
    if (b.name == name && name.find('/') != std::string_view::npos) return true;
  return false;
}

int find_local_slot(std::string_view name) {
  for (const auto& n : slot_names)
    if (n.name == name) return n.slot;
  return -1;
}

// The view refers to a string literal in the table, so it stays valid for the whole run.
std::string_view local_slot_name(int slot) {
  for (const auto& n : slot_names)
    if (n.slot == slot) return n.name;
  return {};
}

const ReservedGlobal* find_reserved_global(std::string_view name) {
  for (const auto& r : reserved)
    if (r.name == name) return &r;
  return nullptr;
}

const std::vector<ReservedGlobal>& reserved_globals() { return reserved; }

std::string reserved_global_name(int64_t address) {
  for (const auto& r : reserved) {
    int64_t off = address - r.address;
    // The range is half open: video_modes, with 32 entries of 3 words, covers offsets 0 to 95.
    if (off < 0 || off >= static_cast<int64_t>(r.count) * r.stride) continue;
    std::string name(r.name);
    if (r.stride == 1) {
      // Structures of single words name their fields from the start.
      for (const auto& f : r.fields)
        if (f.offset == off) return name + "." + std::string(f.name);
      // Words without a field are named by index: offset 1 in mouse gives "mouse.y", but offset 12
      // gives "mouse[12]". A single word such as fps keeps its bare name.
      return r.count == 1 ? name : name + "[" + std::to_string(off) + "]";
    }
    // For video_modes, offset 7 gives entry 2 and word 1 within it, hence "video_modes[2].height".
    // If no field has that offset, the scan moves on to the remaining rows and normally ends with
    // an empty name.
    int64_t entry = off / r.stride, within = off % r.stride;
    for (const auto& f : r.fields)
      if (f.offset == within) return name + "[" + std::to_string(entry) + "]." + std::string(f.name);
  }
  return {};
}

}  // namespace ornasm
