// ornpack web: a game as a static web folder (index.html, the player's
// ornqx.js and ornqx.wasm, the game's files under game/).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ornpack {

int pack_web(const std::vector<std::string>& args);

// The page, with @CAPTION@ and @MANIFEST@ to fill in (web_page.cpp).
const char* web_page_template();

// The hash the page uses to tell a file the game changed from the copy
// that was shipped (FNV-1a, 32 bits, as lowercase hex without leading zeros).
std::string shipped_hash(const std::vector<uint8_t>& bytes);

// A file name inside the game's folder, as the page may create it: relative,
// '/'-separated, no empty, "." or ".." parts. Empty when it is not one.
std::string game_file_name(const std::string& name);

}  // namespace ornpack
