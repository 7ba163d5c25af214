// Scrambling memory and files with a key, and compressing files in place.
// Each file step reads the whole file, transforms it in memory and replaces
// the file in one rename, so a failure leaves it as it was.
#include <zlib.h>

#include <cstring>

#include "files/confinement.h"
#include "files/keys.h"
#include "files/names.h"
#include "files/safe_write.h"
#include "runtime/builtin.h"
#include "runtime/scheduler.h"

namespace ornqx {

namespace {

constexpr uint8_t kEncodedSignature[8] = {'d', 'j', '!', 0x1a, 0x0d, 0x0a, 0xff, 0x00};
constexpr uint8_t kCompressedSignature[8] = {'z', 'x', '!', 0x1a, 0x0d, 0x0a, 0xff, 0x00};
constexpr size_t kCompressedHeader = 12;
// The length a compressed file claims is believed only up to what its
// stream can expand to (zlib stays below about 1032 to 1).
constexpr uint64_t kMaxInflateRatio = 1040;

bool starts_with(const std::vector<uint8_t>& b, const uint8_t (&sig)[8]) {
  return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}

void scramble(ByteGenerator& g, uint8_t* bytes, size_t n, uint32_t seed, std::string_view key) {
  init_rnd_coder(g, seed, key);
  for (size_t k = 0; k < n; ++k) bytes[k] ^= next_random_byte(g);
}

// One file: the run-time error it meets, or 0.
using FileStep = int (*)(Player& p, const std::string& path, std::string_view key);

int encode_step(Player& p, const std::string& path, std::string_view key, bool encoding) {
  std::vector<uint8_t> b;
  if (int err = read_whole_file(path, b)) return err;
  bool encoded = starts_with(b, kEncodedSignature);
  if (encoding == encoded) return 0;  // already in the wanted form
  size_t skip = encoding ? 0 : 8;
  uint8_t* payload = b.data() + skip;
  size_t n = b.size() - skip;
  scramble(p.files.seed_coder, payload, n, static_cast<uint32_t>(n) + keys::kEncodeFileAddend, key);
  bool ok = encoding ? replace_file(path, {{kEncodedSignature, 8}, {payload, n}}) : replace_file(path, payload, n);
  return ok ? 0 : error::file_not_found;
}

int encode_file_step(Player& p, const std::string& path, std::string_view key) { return encode_step(p, path, key, true); }
int decode_file_step(Player& p, const std::string& path, std::string_view key) { return encode_step(p, path, key, false); }

int compress_step(Player&, const std::string& path, std::string_view) {
  std::vector<uint8_t> b;
  if (int err = read_whole_file(path, b)) return err;
  if (starts_with(b, kCompressedSignature)) return 0;
  if (b.size() > 0xffffffffu) return error::no_memory;
  std::vector<uint8_t> z;
  uLongf zlen = compressBound(static_cast<uLong>(b.size()));
  try {
    z.resize(zlen);
  } catch (const std::bad_alloc&) {
    return error::no_memory;
  }
  if (compress(z.data(), &zlen, b.data(), static_cast<uLong>(b.size())) != Z_OK) return error::no_memory;
  // Only a file that gets smaller is replaced.
  if (b.size() < kCompressedHeader || zlen >= b.size() - kCompressedHeader) return 0;
  uint32_t length = static_cast<uint32_t>(b.size());
  return replace_file(path, {{kCompressedSignature, 8}, {&length, 4}, {z.data(), zlen}}) ? 0 : error::file_not_found;
}

int uncompress_step(Player&, const std::string& path, std::string_view) {
  std::vector<uint8_t> b;
  if (int err = read_whole_file(path, b)) return err;
  if (!starts_with(b, kCompressedSignature)) return 0;
  if (b.size() < kCompressedHeader) return error::no_memory;
  uint32_t length;
  std::memcpy(&length, b.data() + 8, 4);
  size_t stream = b.size() - kCompressedHeader;
  if (length > stream * kMaxInflateRatio + 64) return error::no_memory;
  std::vector<uint8_t> out;
  try {
    out.resize(length);
  } catch (const std::bad_alloc&) {
    return error::no_memory;
  }
  uLongf out_len = length;
  // A stream that does not expand to exactly the stored length is damaged.
  if (uncompress(out.data(), &out_len, b.data() + kCompressedHeader, static_cast<uLong>(stream)) != Z_OK ||
      out_len != length)
    return error::no_memory;
  return replace_file(path, out.data(), out.size()) ? 0 : error::file_not_found;
}

// Runs a file step over every file the mask selects; 1 unless a step failed.
int32_t for_matching_files(Player& p, const std::string& mask, std::string_view key, FileStep step) {
  if (mask.empty() || !mask_directory_allowed(p, mask)) return 1;
  std::string dir = split_name(mask).dir;
  int32_t result = 1;
  for (const FoundEntry& f : file_search(mask, 0)) {
    if (!file_allowed(p, dir + f.name)) continue;  // as if not there
    if (int err = step(p, dir + f.name, key)) {
      raise_file_error(p, err, dir + f.name);
      result = 0;
    }
  }
  return result;
}

}  // namespace

namespace builtin {

void encode(Player& p) {
  int32_t a = arg(p, 3, 0), n = arg(p, 3, 1);
  std::string key = text_string(p, arg(p, 3, 2));
  if (n < 0 || !address_allowed(p, a) || !transfer_allowed(p, a, static_cast<int64_t>(a) + n)) {
    raise_error(p, error::area_not_allowed);
    ret(p, 3, 0);
    return;
  }
  scramble(p.files.seed_coder, p.vm.memb + static_cast<int64_t>(a) * 4, static_cast<size_t>(n) * 4,
           static_cast<uint32_t>(n) + keys::kEncodeMemoryAddend, key);
  sched_bulk_write(p, a, n);
  ret(p, 3, 1);
}

void encode_file(Player& p) {
  int32_t r = for_matching_files(p, host_path(p, arg(p, 2, 0)), text_string(p, arg(p, 2, 1)), encode_file_step);
  ret(p, 2, r);
}

void decode_file(Player& p) {
  int32_t r = for_matching_files(p, host_path(p, arg(p, 2, 0)), text_string(p, arg(p, 2, 1)), decode_file_step);
  ret(p, 2, r);
}

void compress_file(Player& p) {
  ret(p, 1, for_matching_files(p, host_path(p, arg(p, 1, 0)), {}, compress_step));
}

void uncompress_file(Player& p) {
  ret(p, 1, for_matching_files(p, host_path(p, arg(p, 1, 0)), {}, uncompress_step));
}

}  // namespace builtin
}  // namespace ornqx
