// The program image file: a DOS-style stub, ten header words and a zlib
// stream of the memory image from word 9 on.
#include <zlib.h>

#include <cstring>

#include "assembler.h"

namespace ornasm {
namespace {

constexpr size_t small_stub = 602, large_stub = 11984;
constexpr uint8_t large_stub_selector = 0x90;

// The writer and the reader both take the length from here, so they agree on where the header
// words begin. Any selector other than 0x90 means the small stub.
size_t stub_length(uint8_t selector) { return selector == large_stub_selector ? large_stub : small_stub; }

// A tiny DOS program: it prints that the file needs the player and exits.
// Byte 2 (the low byte of the last-page size in the DOS header) is the stub
// selector the player reads.
std::vector<uint8_t> make_stub(uint8_t selector) {
  std::vector<uint8_t> s(stub_length(selector), 0);
  const uint8_t header[] = {'M', 'Z', 0x6A, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x10, 0x00,
                            0xFF, 0xFF, 0x30, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                            0x1C, 0x00, 0x00, 0x00};
  std::memcpy(s.data(), header, sizeof header);
  // Replaces the default byte that came with the header, so this must follow the copy.
  s[2] = selector;
  // push cs; pop ds; mov dx, 14; mov ah, 9; int 21h; mov ax, 4C01h; int 21h
  const uint8_t code[] = {0x0E, 0x1F, 0xBA, 0x0E, 0x00, 0xB4, 0x09, 0xCD, 0x21, 0xB8, 0x01, 0x4C, 0xCD, 0x21};
  // The DOS header gives its own size as 2 paragraphs of 16 bytes, so the code starts at byte 32.
  // The message follows the 14 bytes of code, which is the 14 loaded into dx; a change in the
  // code's length must change that number too.
  std::memcpy(s.data() + 32, code, sizeof code);
  const char message[] = "This program needs the ornqx player.\r\n$";
  // The C terminator is left out, because DOS function 9 stops at the dollar sign.
  std::memcpy(s.data() + 32 + sizeof code, message, sizeof message - 1);
  return s;
}

// Low byte first, whatever the byte order of the host: 1 is written as 01 00 00 00.
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

uint32_t get_u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

// Words 0 to 8 of the memory are not stored, since parse_image_file rebuilds them from the header.
// An empty result means that compression failed.
std::vector<uint8_t> image_file_bytes(const Image& image) {
  std::vector<uint8_t> out = make_stub(image.stub_selector);
  for (int32_t h : image.header) put_u32(out, static_cast<uint32_t>(h));
  std::vector<uint8_t> data;
  for (size_t i = 9; i < image.mem.size(); ++i) put_u32(data, static_cast<uint32_t>(image.mem[i]));
  // Room for the worst case; compress2 then sets packed to the length really used.
  uLongf packed = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> z(packed);
  if (compress2(z.data(), &packed, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) != Z_OK)
    return {};
  out.insert(out.end(), z.begin(), z.begin() + static_cast<std::ptrdiff_t>(packed));
  return out;
}

bool parse_image_file(const std::vector<uint8_t>& bytes, Image& image, std::string& error) {
  if (bytes.size() < 3) {
    error = "too short for a program image";
    return false;
  }
  // The old contents are gone from here on, so after a later failure the caller holds a partly
  // filled image.
  image = Image{};
  image.stub_selector = bytes[2];
  size_t stub = stub_length(image.stub_selector);
  if (bytes.size() < stub + 40) {
    error = "too short for a program image (no header words after the stub)";
    return false;
  }
  for (int i = 0; i < 10; ++i) image.header[i] = static_cast<int32_t>(get_u32(&bytes[stub + 4 * i]));

  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) {
    error = "zlib cannot start";
    return false;
  }
  zs.next_in = const_cast<Bytef*>(bytes.data() + stub + 40);
  zs.avail_in = static_cast<uInt>(bytes.size() - stub - 40);
  std::vector<uint8_t> data;
  const size_t limit = static_cast<size_t>(max_image_words) * 4;
  int rc = Z_OK;
  uint8_t chunk[65536];
  while (rc == Z_OK) {
    zs.next_out = chunk;
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    data.insert(data.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
    // Tested after each chunk, so a small file that expands enormously is stopped at most one
    // chunk past the limit.
    if (data.size() > limit) {
      inflateEnd(&zs);
      error = "the image is larger than " + std::to_string(limit) + " bytes";
      return false;
    }
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;
  }
  inflateEnd(&zs);
  // Only a complete stream is accepted; input that stops early never reaches Z_STREAM_END.
  if (rc != Z_STREAM_END) {
    error = "the compressed image is damaged or cut short";
    return false;
  }
  if (data.size() % 4 != 0) {
    error = "the image data is not a whole number of words";
    return false;
  }
  image.mem.assign(9 + data.size() / 4, 0);
  // Header word 9 stays out of the memory, because word 9 there is the first word of the stream.
  for (int i = 0; i < 9; ++i) image.mem[i] = image.header[i];
  for (size_t w = 0; w < data.size() / 4; ++w) image.mem[9 + w] = static_cast<int32_t>(get_u32(&data[4 * w]));
  return true;
}

}  // namespace ornasm
