// Pack files: finding the program's pack, unpacking members, blanking
// entries that the program replaces by writing its own file.
#include "files/packfile.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

#include "files/keys.h"
#include "files/names.h"
#include "runtime/errors.h"
#include "runtime/player.h"

namespace ornqx {

bool pack_header_accepts(const unsigned char* h, uint32_t key, int32_t& count) {
  if (std::memcmp(h, kPackSignature, sizeof kPackSignature) != 0) return false;
  uint32_t keys3[3];
  std::memcpy(keys3, h + 8, 12);
  std::memcpy(&count, h + 20, 4);
  return count >= 1 && (keys3[0] == key || keys3[1] == key || keys3[2] == key);
}

int find_pack_entry(const std::vector<PackEntry>& dir, const std::string& key) {
  if (key.empty() || key.size() > 15) return -1;  // the stored name field holds 15 characters
  for (size_t k = 0; k < dir.size(); ++k) {
    const PackEntry& e = dir[k];
    if (e.name[0] == 0) continue;  // deleted
    size_t len = strnlen(e.name, sizeof e.name);
    if (len == key.size() && std::memcmp(e.name, key.data(), len) == 0) return static_cast<int>(k);
  }
  return -1;
}

int unpack_member(const PackEntry& entry, const unsigned char* stream, size_t stream_len,
                  std::vector<uint8_t>& out) {
  out.clear();
  if (entry.unpacked_len == 0) return 0;
  if (entry.unpacked_len < 0 || entry.packed_len <= 0 ||
      entry.unpacked_len > static_cast<int64_t>(entry.packed_len) * kMaxInflateRatio + 64)
    return -2;
  try {
    out.resize(static_cast<size_t>(entry.unpacked_len));
  } catch (const std::bad_alloc&) {
    return -2;
  }
  uLongf dest_len = static_cast<uLongf>(entry.unpacked_len);
  if (uncompress(out.data(), &dest_len, stream, static_cast<uLong>(stream_len)) != Z_OK ||
      dest_len != static_cast<uLongf>(entry.unpacked_len)) {
    out.clear();
    return -2;
  }
  return entry.unpacked_len;
}

uint32_t program_key(const Player& p) {
  int32_t words[9] = {};
  for (int k = 0; k < 9; ++k) words[k] = p.vm.valid_word(k) ? p.vm.mem[k] : 0;
  return keys::program_key(words);
}

void find_pack_file(Player& p) {
  Files& f = p.files;
  f.packfile.clear();
  f.pack_entries.clear();
  f.pack_entry_count = 0;
  uint32_t key = program_key(p);
  for (const FoundEntry& entry : file_search("*.*", 0)) {
    FILE* file = std::fopen(entry.name.c_str(), "rb");
    if (!file) continue;
    unsigned char header[kPackHeaderBytes];
    int32_t count = 0;
    if (std::fread(header, 1, sizeof header, file) != sizeof header || !pack_header_accepts(header, key, count)) {
      std::fclose(file);
      continue;
    }
    // An unreadable directory disables packing for the run.
    bool ok = static_cast<int64_t>(count) * 28 <= entry.size;
    std::vector<PackEntry> dir;
    if (ok) {
      dir.resize(static_cast<size_t>(count));
      ok = std::fread(dir.data(), sizeof(PackEntry), dir.size(), file) == dir.size();
    }
    std::fclose(file);
    if (ok) {
      f.packfile = entry.name;
      f.pack_entries = std::move(dir);
      f.pack_entry_count = count;
    }
    return;
  }
}

int read_packfile(Player& p, const std::string& name_in) {
  Files& f = p.files;
  if (f.pack_entry_count == 0) return -1;
  int k = find_pack_entry(f.pack_entries, pack_key(slashes(name_in)));
  if (k < 0) return -1;
  const PackEntry& entry = f.pack_entries[static_cast<size_t>(k)];
  if (entry.unpacked_len == 0) {
    f.unpacked_bytes.clear();
    return 0;
  }
  if (entry.packed_len <= 0 || entry.offset < 0) return -2;
  FILE* file = std::fopen(f.packfile.c_str(), "rb");
  if (!file) return -1;
  // A stream that would run past the end of the pack is damage: it is
  // refused before any memory is taken for it.
  std::vector<unsigned char> stream;
  bool ok = false;
  off_t size = fseeko(file, 0, SEEK_END) == 0 ? ftello(file) : -1;
  if (size >= 0 && static_cast<int64_t>(entry.offset) + entry.packed_len <= size) {
    try {
      stream.resize(static_cast<size_t>(entry.packed_len));
      ok = fseeko(file, entry.offset, SEEK_SET) == 0 &&
           std::fread(stream.data(), 1, stream.size(), file) == stream.size();
    } catch (const std::bad_alloc&) {
    }
  }
  std::fclose(file);
  if (!ok) return -2;
  return unpack_member(entry, stream.data(), stream.size(), f.unpacked_bytes);
}

void member_not_unpacked(Player& p, const std::string& name) {
  std::string meaning = "pack member could not be unpacked: " + pack_key(slashes(name));
  raise_error_saying(p, error::no_memory, meaning.c_str());
}

void drop_pack_entry(Player& p, const std::string& name) {
  Files& f = p.files;
  if (f.pack_entry_count == 0) return;
  // Backslashes count as slashes here too: "saves\\game.dat" written by the
  // program must hide the packed GAME.DAT like "saves/game.dat" does.
  int k = find_pack_entry(f.pack_entries, pack_key(slashes(name)));
  if (k < 0) return;
  // Blanked in memory even when the pack cannot be rewritten: the program's
  // own file must win over the packed copy for the rest of the run.
  f.pack_entries[static_cast<size_t>(k)].name[0] = 0;
  FILE* file = std::fopen(f.packfile.c_str(), "r+b");
  if (!file) return;
  if (std::fseek(file, static_cast<long>(kPackHeaderBytes), SEEK_SET) == 0)
    std::fwrite(f.pack_entries.data(), sizeof(PackEntry), f.pack_entries.size(), file);
  std::fclose(file);
}

}  // namespace ornqx
