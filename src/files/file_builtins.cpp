// The stdio-like file built-ins: handles 1, 3, ... 63 over 32 slots,
// amounts in units of `file_unit_size` bytes.
#include <cerrno>
#include <cstring>

#include "files/confinement.h"
#include "files/lookup.h"
#include "files/names.h"
#include "files/packfile.h"
#include "runtime/builtin.h"
#include "runtime/scheduler.h"

namespace ornqx {

int32_t file_unit_size(Player& p) {
  int32_t& u = word(p, global::file_unit_size);
  if (u <= 0) u = 1;
  return u;
}

namespace {

// The stream of a valid handle (odd, 1..63, slot open), else null.
FILE* handle_stream(Player& p, int32_t h) {
  if (h < 1 || h > 63 || (h & 1) == 0) return nullptr;
  return p.files.open_files[(h - 1) / 2];
}

int64_t units_rounded_up(int64_t bytes, int32_t unit) { return (bytes + unit - 1) / unit; }

// The words a transfer of `bytes` at word a reaches, for the address rule.
bool transfer_range_ok(const Player& p, int64_t a, int64_t bytes) {
  return bytes >= 0 && transfer_allowed(p, a, a + bytes / 4);
}

// The mode a program gives: only a, r, w and '+'; gives the host mode.
bool host_mode(std::string_view mode, std::string& out, bool& writes) {
  out.clear();
  writes = false;
  for (char c : mode) {
    if (c != 'a' && c != 'r' && c != 'w' && c != '+') return false;
    if (c != 'r') writes = true;
    out += c;
  }
  out += 'b';
  return true;
}

// The stream and byte count of a transfer (address, units, handle on the
// stack), or null once the error is raised: 170 for a bad handle,
// `range_error` when the address rule refuses the memory range.
FILE* transfer_stream(Player& p, int range_error, int64_t& bytes) {
  int32_t a = arg(p, 3, 0), n = arg(p, 3, 1), h = arg(p, 3, 2);
  FILE* f = handle_stream(p, h);
  if (!f) {
    raise_error(p, error::bad_file_handle);
    return nullptr;
  }
  bytes = static_cast<int64_t>(n) * file_unit_size(p);
  if (!transfer_range_ok(p, a, bytes)) {
    raise_error(p, range_error);
    return nullptr;
  }
  return f;
}

}  // namespace

namespace builtin {

void fopen(Player& p) {
  std::string name = host_path(p, arg(p, 2, 0));
  std::string mode;
  bool writes = false;
  if (!host_mode(text_string(p, arg(p, 2, 1)), mode, writes)) {
    raise_error(p, error::bad_file_mode);
    ret(p, 2, 0);
    return;
  }
  if (writes) drop_pack_entry(p, name);
  FILE* f = nullptr;
  std::string opened;
  if (!name.empty()) {
    for (const std::string& path : fopen_paths(name)) {
      std::printf("Trying %s,%s\n", path.c_str(), mode.c_str());
      errno = 0;
      // A path outside the game's folder does not open.
      if (!file_allowed(p, path)) continue;
      f = std::fopen(path.c_str(), mode.c_str());
      if (f) {
        std::printf("Found it %s\n", path.c_str());
        opened = path;
        break;
      }
      if (errno == EMFILE || errno == ENFILE) break;
    }
  }
  if (!f) {
    if (errno == EMFILE || errno == ENFILE) raise_error(p, error::too_many_open_files);
    ret(p, 2, 0);
    return;
  }
  for (int s = 0; s < Files::kOpenFiles; ++s) {
    if (!p.files.open_files[s]) {
      p.files.open_files[s] = f;
      p.files.open_paths[s] = opened;
      p.files.open_modes[s] = mode;
      ret(p, 2, 2 * s + 1);
      return;
    }
  }
  std::fclose(f);
  raise_error(p, error::too_many_open_files);
  ret(p, 2, 0);
}

void fclose(Player& p) {
  int32_t h = arg(p, 1, 0);
  if (h == 0) {
    close_all_files(p);
    ret(p, 1, 0);
    return;
  }
  if (h < 1 || h > 63 || (h & 1) == 0) {
    ret(p, 1, 0);
    return;
  }
  FILE*& slot = p.files.open_files[(h - 1) / 2];
  if (!slot) {
    raise_error(p, error::bad_file_handle);
    ret(p, 1, 0);
    return;
  }
  int r = std::fclose(slot);
  slot = nullptr;
  ret(p, 1, r == 0 ? 1 : 0);
}

void fread(Player& p) {
  int32_t a = arg(p, 3, 0), n = arg(p, 3, 1);
  int32_t unit = file_unit_size(p);
  int64_t bytes = 0;
  FILE* f = transfer_stream(p, error::area_not_readable, bytes);
  if (!f) return ret(p, 3, 0);
  uint8_t* dst = p.vm.memb + static_cast<int64_t>(a) * 4;
  int64_t got = static_cast<int64_t>(std::fread(dst, 1, static_cast<size_t>(bytes), f));
  sched_bulk_write(p, a, (got + 3) / 4);
  if (units_rounded_up(got, unit) < n) {
    raise_error(p, error::short_read);
    ret(p, 3, 0);
    return;
  }
  // A last partial unit is completed with zero bytes.
  int64_t whole = units_rounded_up(got, unit) * unit;
  if (whole > got) {
    std::memset(dst + got, 0, static_cast<size_t>(whole - got));
    sched_bulk_write(p, a, (whole + 3) / 4);
  }
  ret(p, 3, 1);
}

void fwrite(Player& p) {
  int32_t a = arg(p, 3, 0);
  int64_t bytes = 0;
  FILE* f = transfer_stream(p, error::area_not_writable, bytes);
  if (!f) return ret(p, 3, 0);
  size_t put = std::fwrite(p.vm.memb + static_cast<int64_t>(a) * 4, 1, static_cast<size_t>(bytes), f);
  if (static_cast<int64_t>(put) < bytes) {
    raise_error(p, error::short_write);
    ret(p, 3, 0);
    return;
  }
  ret(p, 3, 1);
}

void fseek(Player& p) {
  int32_t h = arg(p, 3, 0), offset = arg(p, 3, 1), origin = arg(p, 3, 2);
  FILE* f = handle_stream(p, h);
  if (!f) {
    raise_error(p, error::bad_file_handle);
    ret(p, 3, 0);
    return;
  }
  int64_t bytes = static_cast<int64_t>(offset) * file_unit_size(p);
  fseeko(f, static_cast<off_t>(bytes), origin);
  ret(p, 3, 0);
}

void ftell(Player& p) {
  FILE* f = handle_stream(p, arg(p, 1, 0));
  if (!f) {
    raise_error(p, error::bad_file_handle);
    ret(p, 1, 0);
    return;
  }
  off_t pos = ftello(f);
  ret(p, 1, pos < 0 ? 0 : static_cast<int32_t>(units_rounded_up(pos, file_unit_size(p))));
}

void filelength(Player& p) {
  FILE* f = handle_stream(p, arg(p, 1, 0));
  if (!f) {
    raise_error(p, error::bad_file_handle);
    ret(p, 1, 0);
    return;
  }
  off_t here = ftello(f);
  off_t length = fseeko(f, 0, SEEK_END) == 0 ? ftello(f) : -1;
  if (here >= 0) fseeko(f, here, SEEK_SET);
  ret(p, 1, length < 0 ? 0 : static_cast<int32_t>(units_rounded_up(length, file_unit_size(p))));
}

// Kept for the program; streams are flushed when closed.
void flush(Player& p) { ret(p, 0, 0); }

}  // namespace builtin
}  // namespace ornqx
