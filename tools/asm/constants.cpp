// The named numbers every program may use without declaring them: the key
// codes that `key` takes and `scan_code` shows (the PC keyboard's scan
// codes, the key of a US layout that gives them), and the values of the
// signals, process states, coordinate systems, drawing flags and modifier
// bits. All start with '_' so that they keep out of the program's own names;
// a program that declares one of them itself keeps its own value.
#include "tables.h"

namespace ornasm {

namespace {

constexpr NamedConstant kConstants[] = {
    // Keys: the top row.
    {"_esc", 1}, {"_escape", 1},
    {"_1", 2}, {"_2", 3}, {"_3", 4}, {"_4", 5}, {"_5", 6}, {"_6", 7}, {"_7", 8}, {"_8", 9}, {"_9", 10}, {"_0", 11},
    {"_minus", 12}, {"_plus", 13}, {"_backspace", 14}, {"_tab", 15},
    // Letters, row by row.
    {"_q", 16}, {"_w", 17}, {"_e", 18}, {"_r", 19}, {"_t", 20}, {"_y", 21}, {"_u", 22}, {"_i", 23}, {"_o", 24},
    {"_p", 25}, {"_left_bracket", 26}, {"_right_bracket", 27}, {"_enter", 28}, {"_return", 28},
    {"_control", 29}, {"_ctrl", 29},
    {"_a", 30}, {"_s", 31}, {"_d", 32}, {"_f", 33}, {"_g", 34}, {"_h", 35}, {"_j", 36}, {"_k", 37}, {"_l", 38},
    {"_semicolon", 39}, {"_quote", 40}, {"_backquote", 41}, {"_left_shift", 42}, {"_backslash", 43},
    {"_z", 44}, {"_x", 45}, {"_c", 46}, {"_v", 47}, {"_b", 48}, {"_n", 49}, {"_m", 50},
    {"_comma", 51}, {"_period", 52}, {"_slash", 53}, {"_right_shift", 54},
    {"_keypad_asterisk", 55}, {"_print_screen", 55}, {"_alt", 56}, {"_space", 57}, {"_caps_lock", 58},
    // Function keys and the locks.
    {"_f1", 59}, {"_f2", 60}, {"_f3", 61}, {"_f4", 62}, {"_f5", 63}, {"_f6", 64}, {"_f7", 65}, {"_f8", 66},
    {"_f9", 67}, {"_f10", 68}, {"_num_lock", 69}, {"_scroll_lock", 70}, {"_f11", 87}, {"_f12", 88},
    // The cursor and editing keys.
    {"_home", 71}, {"_up", 72}, {"_page_up", 73}, {"_pgup", 73}, {"_keypad_minus", 74}, {"_left", 75},
    {"_right", 77}, {"_keypad_plus", 78}, {"_end", 79}, {"_down", 80}, {"_page_down", 81}, {"_pgdn", 81},
    {"_insert", 82}, {"_ins", 82}, {"_delete", 83}, {"_del", 83},

    // Truth values as conditions see them.
    {"_false", 0}, {"_true", 1},
    // Signals (`signal`); the _tree forms reach the process's descendants too.
    {"_s_kill", 0}, {"_s_wakeup", 1}, {"_s_sleep", 2}, {"_s_freeze", 3},
    {"_s_kill_tree", 100}, {"_s_wakeup_tree", 101}, {"_s_sleep_tree", 102}, {"_s_freeze_tree", 103},
    // What a process's `status` holds.
    {"_status_killed", 1}, {"_status_alive", 2}, {"_status_sleeping", 3}, {"_status_frozen", 4},
    // Where a process is drawn (`coord_type`).
    {"_c_screen", 0}, {"_c_scroll", 1}, {"_c_m7", 2}, {"_c_m8", 3},
    // Drawing flags (`flags`, the flags argument of the put built-ins).
    {"_mirror_x", 1}, {"_mirror_y", 2}, {"_translucent", 4},
    // Bits of `shift_state`.
    {"_shift_right_bit", 0x01}, {"_shift_left_bit", 0x02}, {"_ctrl_bit", 0x04}, {"_alt_bit", 0x08},
    {"_num_lock_bit", 0x20}, {"_caps_lock_bit", 0x40}, {"_insert_bit", 0x80},
};

}  // namespace

std::span<const NamedConstant> named_constants() { return kConstants; }

}  // namespace ornasm
