// Saving graphics to MAP and PCX files, and text graphics made from a font
// (`save_map`, `save_pcx`, `write_in_map`).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace ornqx {

struct Player;

inline constexpr int kMapHeaderBytes = 1394;

// Writes one graphic as a MAP file: no control points, the screen palette
// `rgb` (6-bit components) and every other header byte defined. Returns
// 0 (write errors are not detected).
int write_map(const uint8_t* pixels, int32_t width, int32_t height, const uint8_t* rgb,
              std::FILE* file);

// The body of save_map (format 0) and save_pcx (format 1): 1 once written,
// 0 after an ignored error.
int32_t save_graphic_file(Player& p, int format, int32_t file, int32_t code, std::string_view name);

// Renders a text with font `font` into a new run-time graphic whose centre
// follows the alignment code; the graphic's code, or the font number after
// an ignored error.
int32_t write_in_map(Player& p, int32_t font, std::string_view text, int32_t alignment);

}  // namespace ornqx
