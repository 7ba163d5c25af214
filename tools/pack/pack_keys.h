// The program key of a program image, as the player computes it once the
// image is in memory: read from a plain image file or a packaged player.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The key, or nothing (with a message in `error`) when the file is no image.
std::optional<uint32_t> image_program_key(const std::string& path, std::string& error);
