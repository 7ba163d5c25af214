// State files: the header, the CRC-32 of the payload and its zlib
// compression, and loading with a way back: the game's own state is taken
// first, so that a state refused halfway leaves the game as it was.
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "files/safe_write.h"
#include "runtime/exit.h"
#include "runtime/player.h"
#include "state/state.h"
#include "state/state_parts.h"

namespace ornqx {

namespace {

// Magic 8, version 4, image checksum 4, frame 8, clock 4, payload size 8 and CRC 4 make 40 bytes;
// the compressed size in the last 8 makes 48.
constexpr size_t kHeaderBytes = 48;
// Far more than any game's state, and far less than would exhaust memory
// when a damaged header claims it.
constexpr uint64_t kMaxPayloadBytes = uint64_t{1} << 31;

// Each round carries the running value into the next, so the result equals one pass over all the
// bytes. A payload of 2 GiB takes two rounds of 1 GiB; an empty one gives zlib's starting value.
uint32_t crc_of(std::span<const uint8_t> b) {
  uLong c = crc32(0, nullptr, 0);
  size_t at = 0;
  while (at < b.size()) {  // crc32 takes at most a uInt at a time
    const size_t n = std::min<size_t>(b.size() - at, 1u << 30);
    c = crc32(c, b.data() + at, static_cast<uInt>(n));
    at += n;
  }
  return static_cast<uint32_t>(c);
}

}  // namespace

// The sections follow one another without an index, so this order must match apply_payload
// exactly. A change to the order or to what a section holds makes older files unreadable and calls
// for a new kStateFormatVersion.
std::vector<uint8_t> state_payload(Player& p) {
  StateWriter w;
  w.bytes().reserve(1 << 20);
  write_runtime(p, w);
  write_screen(p, w);
  write_graphics(p, w);
  write_layers(p, w);
  write_sound(p, w);
  write_files(p, w);
  write_anim(p, w);
  write_input(p, w);
  write_world(p, w);
  return std::move(w.bytes());
}

namespace {

// Overwrites the running game section by section, so an exception on the way leaves it part old,
// part new. A caller must hold an earlier payload to go back to, as load_state does. Left-over
// bytes are noticed only after every section has been applied.
void apply_payload(Player& p, std::span<const uint8_t> payload) {
  StateReader r(payload);
  read_runtime(p, r);
  read_screen(p, r);
  read_graphics(p, r);
  read_layers(p, r);
  read_sound(p, r);
  read_files(p, r);
  read_anim(p, r);
  read_input(p, r);
  read_world(p, r);
  if (!r.at_end()) StateReader::fail("it has bytes after its last section");
}

// Copies the bytes because the address may not be aligned for T, and moves the caller's pointer
// past them. It checks no bounds: the caller must know that enough bytes remain.
template <class T>
T get(const uint8_t*& at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  at += sizeof v;
  return v;
}

}  // namespace

uint32_t image_checksum(const Player& p) { return p.start.image_checksum; }

std::vector<uint8_t> save_state(Player& p) { return state_file_of_payload(p, state_payload(p)); }

std::vector<uint8_t> state_file_of_payload(Player& p, std::span<const uint8_t> payload) {
  // The worst-case size, so compress2 cannot run out of room.
  uLongf packed = compressBound(static_cast<uLong>(payload.size()));
  StateWriter w;
  w.raw(kStateMagic, sizeof kStateMagic);
  w.u32(kStateFormatVersion);
  w.u32(image_checksum(p));
  w.u64(p.timing.frames);
  w.i32(p.timing.clock);
  w.u64(payload.size());
  w.u32(crc_of(payload));
  std::vector<uint8_t>& out = w.bytes();
  // The compressed size is not known yet, so 8 bytes are left open for it between the header
  // fields and the data.
  const size_t packed_at = out.size() + 8;
  out.resize(packed_at + packed);
  if (compress2(out.data() + packed_at, &packed, payload.data(), static_cast<uLong>(payload.size()), Z_BEST_SPEED) != Z_OK)
    throw std::bad_alloc();
  const uint64_t packed_bytes = packed;
  // compress2 has replaced `packed` with the real size. It goes into the gap, and the unused room
  // at the end is cut off.
  std::memcpy(out.data() + packed_at - 8, &packed_bytes, 8);
  out.resize(packed_at + packed);
  return std::move(out);
}

// The size test covers the whole header, including the compressed size that load_state reads
// itself. Version and game are not judged here, so the header of a foreign state can still be
// read.
bool read_state_header(std::span<const uint8_t> bytes, StateHeader& h, std::string& error) {
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kStateMagic, sizeof kStateMagic) != 0) {
    error = "it is not a save state";
    return false;
  }
  const uint8_t* at = bytes.data() + sizeof kStateMagic;
  h.version = get<uint32_t>(at);
  h.image_checksum = get<uint32_t>(at);
  h.frame = get<uint64_t>(at);
  h.clock = get<int32_t>(at);
  h.payload_bytes = get<uint64_t>(at);
  h.payload_crc = get<uint32_t>(at);
  return true;
}

bool load_state(Player& p, std::span<const uint8_t> bytes, std::string& error) {
  StateHeader h;
  if (!read_state_header(bytes, h, error)) return false;
  if (h.version != kStateFormatVersion) {
    error = "it is of save state format " + std::to_string(h.version) + "; this player reads format " +
            std::to_string(kStateFormatVersion);
    return false;
  }
  if (h.image_checksum != image_checksum(p)) {
    error = "it was saved by another game";
    return false;
  }
  const uint8_t* at = bytes.data() + kHeaderBytes - 8;
  const uint64_t packed = get<uint64_t>(at);
  // The compressed data must fill the rest of the file exactly: a file of 1048 bytes must claim
  // 1000. The payload bound is tested before the resize below, which would otherwise allocate
  // whatever the header claims.
  if (packed != bytes.size() - kHeaderBytes || h.payload_bytes > kMaxPayloadBytes) {
    error = "it is damaged (its sizes do not match the file)";
    return false;
  }
  std::vector<uint8_t> payload;
  try {
    payload.resize(h.payload_bytes);
    uLongf got = static_cast<uLongf>(payload.size());
    // `got` goes in as the room available and comes back as the bytes produced. A longer stream
    // fails in uncompress, a shorter one by the comparison.
    if (uncompress(payload.data(), &got, bytes.data() + kHeaderBytes, static_cast<uLong>(packed)) != Z_OK ||
        got != payload.size() || crc_of(payload) != h.payload_crc) {
      error = "it is damaged (its checksum does not match)";
      return false;
    }
  } catch (const std::bad_alloc&) {
    error = "there is not enough memory to load it";
    return false;
  }
  // The way back, should the state turn out not to be one this game can be in.
  std::vector<uint8_t> before = state_payload(p);
  // Success returns from inside the block; both handlers fall through to the restore below with
  // `error` already set.
  try {
    apply_payload(p, payload);
    return true;
  } catch (const StateError& e) {
    error = std::string("it is damaged (") + e.what() + ")";
  } catch (const std::bad_alloc&) {
    error = "there is not enough memory to load it";
  }
  // `error` keeps the reason for the refusal, so after a successful restore the caller learns why
  // the state was not taken.
  try {
    apply_payload(p, before);
  } catch (const StateError& e) {
    // Only the world outside can make the game's own state fail (a file it
    // had open has gone): it cannot go on.
    std::fprintf(stderr, "ornqx: the game cannot be taken back after a refused state: %s\n", e.what());
    throw PlayerExit{kExitStatus};
  }
  return false;
}

// The whole file is built in memory first, so a failure while collecting the state never touches
// the disk.
bool save_state_file(Player& p, const std::string& path, std::string& error) {
  std::vector<uint8_t> bytes;
  try {
    bytes = save_state(p);
  } catch (const StateError& e) {
    error = e.what();
    return false;
  } catch (const std::bad_alloc&) {
    error = "there is not enough memory to save it";
    return false;
  }
  if (!replace_file(path, bytes.data(), bytes.size())) {
    error = std::string("it cannot be written: ") + std::strerror(errno);
    return false;
  }
  return true;
}

bool load_state_file(Player& p, const std::string& path, std::string& error) {
  std::vector<uint8_t> bytes;
  // Only a file read in full goes on to load_state; the other cases return with the game
  // untouched.
  switch (read_whole_file(path, bytes)) {
    case 0: break;
    case 100: error = "there is not enough memory to read it"; return false;
    case 105: error = "it cannot be opened"; return false;
    default: error = "it cannot be read"; return false;
  }
  return load_state(p, bytes, error);
}

}  // namespace ornqx
