// Fixed places in the memory image: header words, the local slots of a
// process block and the globals the runtime reserves for itself.
#pragma once
#include <cstdint>

namespace ornqx {

static_assert(sizeof(int32_t) == 4);
// The image is a little-endian word array, and so are the resource files.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "ornqx runs on little-endian hosts only");

namespace header {
inline constexpr int image_flags = 0, start_ip = 1, local_template = 2, max_processes = 3,
                     private_len = 5, public_len = 6, image_len = 8, packed_len = 9;
inline constexpr int32_t flag_trace = 0x80, flag_ignore_errors = 0x200, flag_demo = 0x400;
}  // namespace header

// Local slots: word offsets inside a process block.
namespace slot {
inline constexpr int id = 0, scan_id = 1, process_type = 2, type_scan = 3, status = 4,
                     param_count = 5, param_next = 6, saved_ip = 7, saved_stack = 8,
                     executed = 9, painted = 10, m8_object = 11, prev_coord_type = 12,
                     frame_percent = 13, box_x0 = 14, box_y0 = 15, box_x1 = 16, box_y1 = 17,
                     func_level = 18, caller_id = 19, parent = 20, child = 21,
                     younger_sibling = 22, older_sibling = 23, priority = 24, coord_type = 25,
                     x = 26, y = 27, z = 28, graph = 29, flags = 30, size = 31, angle = 32,
                     region = 33, file = 34, angle_graphs = 35, height = 36, view_mask = 37,
                     resolution = 38, radius = 39, m8_wall = 40, m8_sector = 41,
                     m8_next_sector = 42, m8_step = 43;
inline constexpr int reserved_count = 46;  // program-declared public locals start here
}  // namespace slot

// Process states kept in slot `status`.
namespace status {
inline constexpr int32_t free = 0, killed = 1, alive = 2, sleeping = 3, frozen = 4;
}

// Globals reserved by the runtime (word indices of mem).
namespace global {
inline constexpr int mouse = 9, scroll = 23, m7 = 123, joy = 193, setup = 201, net = 212,
                     m8 = 221, dirinfo = 261, fileinfo = 1287, video_modes = 1433,
                     timer = 1529, text_depth = 1539, fading = 1540, shift_state = 1541,
                     ascii = 1542, scan_code = 1543, joystick_on = 1545, restore_type = 1546,
                     dump_type = 1547, process_time_limit = 1548, fps = 1549, argc = 1550,
                     argv = 1551, vsync = 1593, drawing_depth = 1594, video_mode_count = 1595,
                     file_unit_size = 1596;
inline constexpr int first_program_global = 1597;
// Fields of `mouse`.
namespace mouse_field {
inline constexpr int x = 0, y = 1, z = 2, file = 3, graph = 4, angle = 5, size = 6, flags = 7,
                     region = 8, left = 9, middle = 10, right = 11,
                     extra1 = 12, extra2 = 13;  // two more words; the second is 2 at start
}
inline constexpr int scroll_entry_words = 10, m7_entry_words = 7, m8_entry_words = 4;
}  // namespace global

// The areas that follow the capacity (process_area_end) in mem, in words.
namespace after_capacity {
inline constexpr int temp_strings = 0;      // four temporaries of 258 words (guard + 257)
inline constexpr int temp_string_words = 258;
inline constexpr int arguments = 1032;      // program argument strings, 258 words
inline constexpr int argument_words = 258;
inline constexpr int filenames = 1290;      // file-name scratch area, 16400 bytes
inline constexpr int filename_bytes = 16400;
inline constexpr int total = 1290 + filename_bytes / 4;  // 5390 words = 21560 bytes
}  // namespace after_capacity

inline constexpr int32_t string_guard = static_cast<int32_t>(0xdad00402u);
inline constexpr int temp_string_chars = 1027;

}  // namespace ornqx
