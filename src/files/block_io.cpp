// `save` and `load`: a stretch of the program's memory to or from a file.
#include <cstring>

#include "files/lookup.h"
#include "files/names.h"
#include "files/packfile.h"
#include "runtime/builtin.h"
#include "runtime/scheduler.h"

namespace ornqx {
namespace {

// load's transfers into memory from word a, in whole file units: the
// packed copy read_packfile left, or the file itself. False after an error
// (or, for the file, when it is not found).
bool load_packed_copy(Player& p, int32_t a) {
  const int32_t unit = file_unit_size(p);
  std::vector<uint8_t> bytes = std::move(p.files.unpacked_bytes);
  p.files.unpacked_bytes.clear();
  int64_t words = static_cast<int64_t>(bytes.size()) / 4;
  if (!transfer_allowed(p, a, a + words)) {
    raise_error(p, error::area_not_readable);
    return false;
  }
  int64_t take = (words * 4) / unit * unit;
  std::memcpy(p.vm.memb + static_cast<int64_t>(a) * 4, bytes.data(), static_cast<size_t>(take));
  sched_bulk_write(p, a, (take + 3) / 4);
  return true;
}

bool load_from_file(Player& p, int32_t a, const std::string& name) {
  const int32_t unit = file_unit_size(p);
  FILE* f = open_resource(p, name.c_str());
  if (!f) return false;
  off_t length = fseeko(f, 0, SEEK_END) == 0 ? ftello(f) : -1;
  int64_t words = length < 0 ? -1 : static_cast<int64_t>(length) / 4;
  if (words < 0 || !transfer_allowed(p, a, a + words) || fseeko(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    raise_error(p, error::area_not_readable);
    return false;
  }
  int64_t take = (words * 4) / unit * unit;
  size_t got = std::fread(p.vm.memb + static_cast<int64_t>(a) * 4, 1, static_cast<size_t>(take), f);
  std::fclose(f);
  sched_bulk_write(p, a, (static_cast<int64_t>(got) + 3) / 4);
  if (static_cast<int64_t>(got) < take) {
    raise_error(p, error::short_read);
    return false;
  }
  return true;
}

}  // namespace

namespace builtin {

void save(Player& p) {
  int32_t name_v = arg(p, 3, 0), a = arg(p, 3, 1), n = arg(p, 3, 2);
  int64_t bytes = static_cast<int64_t>(n) * file_unit_size(p);
  if (a <= 8 || n < 0 || a + (bytes + 3) / 4 > p.vm.process_area_end) {
    raise_error(p, error::area_not_writable);
    ret(p, 3, 0);
    return;
  }
  std::string name = text_string(p, name_v);
  slashes_in_program_string(p, name_v);
  // The file is replaced whole or not at all: an interrupted save leaves the
  // previous one in place.
  bool ok = save_resource(p, name.c_str(), p.vm.memb + static_cast<int64_t>(a) * 4, static_cast<size_t>(bytes));
  ret(p, 3, ok ? name_v : 0);
}

void load(Player& p) {
  int32_t name_v = arg(p, 2, 0), a = arg(p, 2, 1);
  if (!address_allowed(p, a)) {
    raise_error(p, error::area_not_readable);
    ret(p, 2, 0);
    return;
  }
  slashes_in_program_string(p, name_v);
  std::string name = text_string(p, name_v);
  // A packed copy comes first, as for every resource.
  int packed = name.empty() ? -1 : read_packfile(p, name);
  if (packed == -2) {
    member_not_unpacked(p, name);
    ret(p, 2, 0);
    return;
  }
  const bool loaded = packed >= 0 ? load_packed_copy(p, a) : load_from_file(p, a, name);
  ret(p, 2, loaded ? name_v : 0);
}

}  // namespace builtin
}  // namespace ornqx
