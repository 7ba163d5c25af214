// Save states: the whole running game at a frame boundary, written to a
// file and loaded back, so that the game runs on exactly as it would have
// from that frame.
//
// A state file is a header (magic, format version, the checksum of the
// program image it belongs to, the frame it was taken after, the payload's
// size and CRC-32) and the zlib-compressed payload: one section per
// subsystem (state_parts.h). A state of another game or format version is
// refused, as is one whose payload does not check; a refused state leaves
// the game as it was.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ornqx {

struct Player;

inline constexpr uint32_t kStateFormatVersion = 1;
inline constexpr char kStateMagic[8] = {'O', 'R', 'N', 'Q', 'X', 'S', 'T', 0x1a};

// What a state file's header says.
struct StateHeader {
  uint32_t version = 0;
  uint32_t image_checksum = 0;
  uint64_t frame = 0;       // frames run when it was taken
  int32_t clock = 0;        // the clock then, in hundredths of a second
  uint64_t payload_bytes = 0;
  uint32_t payload_crc = 0;
};

// The state of the game now, as the bytes of a state file.
std::vector<uint8_t> save_state(Player& p);
// Replaces the game with the state in `bytes`. False with the reason in
// `error` when it is refused; the game is then as it was.
bool load_state(Player& p, std::span<const uint8_t> bytes, std::string& error);
// The two halves of save_state, for tests and fuzzing: the payload (every
// section, uncompressed), and a state file made of a payload for this game.
std::vector<uint8_t> state_payload(Player& p);
std::vector<uint8_t> state_file_of_payload(Player& p, std::span<const uint8_t> payload);
// Reads the header of a state file; false with the reason when it is none.
bool read_state_header(std::span<const uint8_t> bytes, StateHeader& h, std::string& error);

// The same through files (written in one step: a failure leaves an earlier
// file as it was).
bool save_state_file(Player& p, const std::string& path, std::string& error);
bool load_state_file(Player& p, const std::string& path, std::string& error);

// The checksum of the program image, taken when it is loaded.
uint32_t image_checksum(const Player& p);

}  // namespace ornqx
