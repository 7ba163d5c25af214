// Finding the program image (appended to a packaged player, or named by the
// first argument), checking its stub and header, sizing mem and inflating
// the image into it.
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/errors.h"
#include "runtime/player.h"
#include "runtime/startup.h"
#include "runtime/texts_block.h"
#include "runtime/exit.h"

namespace ornqx {

namespace {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Start-up failures: one line saying what and which file, then status 26.
[[noreturn]] void refuse(Player& p, const std::string& what) {
  std::fprintf(stderr, "ornqx: %s\n", what.c_str());
  restore_start_directory(p);
  throw PlayerExit{kExitStatus};
}

uint32_t le32(const unsigned char* b) { return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24; }

int64_t file_size(FILE* f) {
  struct stat st;
  if (fstat(fileno(f), &st) != 0) return -1;
  return st.st_size;
}

// The player's own executable: /proc/self/exe names it whatever the command
// line said (argument 0 may be a bare name found through PATH).
std::string own_executable(const char* argv0) {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) {
    buf[n] = 0;
    return buf;
  }
  return argv0 ? argv0 : "";
}


// A packaged player ends with the "QX" trailer, which gives the sizes of the
// image and the archive appended to it. False when `self` has none.
bool read_package_trailer(Startup& st, const std::string& self) {
  st.exec_size = st.zip_size = 0;
  if (File f{std::fopen(self.c_str(), "rb")}) {
    int64_t size = file_size(f.get());
    unsigned char t[10];
    if (size >= 10 && std::fseek(f.get(), static_cast<long>(size - 10), SEEK_SET) == 0 &&
        std::fread(t, 1, 10, f.get()) == 10 && t[8] == 'Q' && t[9] == 'X') {
      st.exec_size = le32(t);
      st.zip_size = le32(t + 4);
    }
  }
  if (st.exec_size == 0) st.zip_size = 0;
  return st.exec_size != 0;
}

// Where the image starts in the file of `size` bytes; the archive follows it.
int64_t image_offset(Player& p, int64_t size, bool packaged, const std::string& path,
                     const std::string& self) {
  Startup& st = p.start;
  if (size < 0) refuse(p, "cannot read the program image " + path);
  if (!packaged) return 0;
  const int64_t offset = size - (int64_t{st.exec_size} + st.zip_size) - 10;
  if (offset < 0) refuse(p, "the package trailer of " + path + " names more bytes than the file has");
  if (st.zip_size != 0) {
    st.archive_offset = static_cast<int32_t>(offset + st.exec_size);
    st.packaged_player = self;
  }
  return offset;
}

std::vector<unsigned char> read_all(FILE* f) {
  std::vector<unsigned char> bytes;
  unsigned char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
  return bytes;
}

}  // namespace

bool is_packaged_player(const char* argv0) { return !packaged_game_path(argv0).empty(); }

std::string packaged_game_path(const char* argv0) {
  Startup probe;
  std::string self = own_executable(argv0);
  return read_package_trailer(probe, self) ? self : std::string();
}

void load_program(Player& p) {
  Startup& st = p.start;
  const std::string self = own_executable(st.args.empty() ? nullptr : st.args[0].c_str());
  const int extra_args = static_cast<int>(st.args.size()) - 1;
  const bool packaged = read_package_trailer(st, self);
  if (!packaged && extra_args < 1) refuse(p, "no program image given (usage: ornqx IMAGE [ARGUMENT ...])");

  // The image: the packaged player itself, or the first argument.
  std::string path;
  if (extra_args < 1) {
    if (chdir("resources") != 0) { /* no resources folder: stay where we are */ }
  } else {
    path = st.args[1];
  }
  if (packaged) path = self;
  // A folder opens like a file on some systems and only fails on reading.
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) refuse(p, "the program image " + path + " is a directory");
  File f{std::fopen(path.c_str(), "rb")};
  if (!f) refuse(p, "cannot open the program image " + path + ": " + std::strerror(errno));
  st.image_path = path;

  load_program_texts(p, self.c_str());  // the texts block of the player itself
  const int64_t offset = image_offset(p, file_size(f.get()), packaged, path, self);
  std::vector<unsigned char> bytes = read_all(f.get());
  f.reset();
  load_image_bytes(p, bytes.data(), bytes.size(), static_cast<size_t>(offset), path);
}

namespace {

// The stub selector names the size of the stub before the header. Returns
// the header's offset in the file and its ten words.
size_t read_header(Player& p, const unsigned char* file, size_t file_size, size_t offset,
                   const std::string& path, int32_t (&h)[10]) {
  if (offset == file_size) refuse(p, path + " is not an ornqx program image (the file is empty)");
  if (offset + 3 > file_size) refuse(p, path + " is not an ornqx program image (truncated: no stub)");
  unsigned char selector = file[offset + 2];
  int64_t stub = selector == 0x6A ? 602 : selector == 0x90 ? 11984 : -1;
  if (stub < 0) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%02X", selector);
    refuse(p, path + " is not an ornqx program image (unknown stub, selector " + b + ")");
  }
  if (offset + stub + 40 > file_size) refuse(p, "the program image " + path + " is truncated (no header)");
  const unsigned char* hb = file + offset + stub;
  for (int i = 0; i < 10; i++) h[i] = static_cast<int32_t>(le32(hb + 4 * i));
  return offset + static_cast<size_t>(stub);
}

// The capacity of mem in words, from the block length and the process
// count the header asks for; a header that lies about its sizes is refused
// before anything is sized by it.
int64_t checked_capacity(Player& p, const int32_t (&h)[10], const std::string& path) {
  int64_t block = int64_t{h[header::private_len]} + h[header::public_len];
  if (block & 1) block++;
  int64_t capacity;
  if (h[header::max_processes] > 0)
    capacity = int64_t{h[header::max_processes]} * block + h[header::image_len] + block + 2;
  else
    capacity = std::min<int64_t>(std::max<int64_t>(128 * block + h[header::image_len] + block + 2, 0x80000), 0x200000);
  if (h[header::public_len] < slot::reserved_count || h[header::private_len] < 0 ||
      h[header::image_len] < global::first_program_global || capacity <= h[header::image_len] + 2 * block ||
      capacity > (int64_t{1} << 28) || h[header::packed_len] < 0 ||
      h[header::local_template] < 9 || int64_t{h[header::local_template]} + h[header::public_len] > h[header::image_len])
    refuse(p, "the program image " + path + " has an inconsistent header");
  return capacity;
}

// Inflates the packed image into mem from word 9 on.
void inflate_image(Player& p, const unsigned char* packed, size_t packed_size, int64_t capacity,
                   const std::string& path) {
  Vm& vm = p.vm;
  uint64_t room = (static_cast<uint64_t>(capacity) - 9) * 4;
  if (static_cast<uint64_t>(vm.header[header::packed_len]) > room)
    refuse(p, "the program image " + path + " needs more memory than its header reserves");
  z_stream z{};
  if (inflateInit(&z) != Z_OK) raise_fatal(p, error::start_no_memory);
  z.next_in = const_cast<unsigned char*>(packed);
  z.avail_in = static_cast<uInt>(packed_size);
  z.next_out = vm.memb + 36;
  z.avail_out = static_cast<uInt>(vm.header[header::packed_len]);
  int zr = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  if (zr != Z_STREAM_END)
    refuse(p, "the program image " + path + " does not decompress (" +
                  (zr == Z_BUF_ERROR ? "its data is longer than its header says or cut short" : "corrupt data") + ")");
}

// The image flags the player acts on are taken out of the flags word; what
// remains says the kind of image.
void take_image_flags(Player& p) {
  int32_t& flags = p.vm.mem[header::image_flags];
  p.start.trace_program = flags & header::flag_trace;
  flags &= ~header::flag_trace;
  p.errors.ignore_errors = flags & header::flag_ignore_errors;
  flags &= ~header::flag_ignore_errors;
  p.start.demo = flags & header::flag_demo;
  flags &= ~header::flag_demo;
}

}  // namespace

// Program arguments. They live in the 258 words after the temporaries; an
// argument that does not fit is cut to the room left, and once the area is
// full the rest read as empty texts (argv entry 0).
void copy_program_arguments(Player& p) {
  Vm& vm = p.vm;
  const std::vector<std::string>& args = p.start.args;
  const int extra_args = static_cast<int>(args.size()) - 1;
  int32_t argc = std::min(std::max(extra_args, 0), 10);  // the image's own name counts, as in the original
  vm.mem[global::argc] = argc;
  int64_t next = int64_t{vm.process_area_end} + after_capacity::arguments;
  const int64_t end = next + after_capacity::argument_words;
  for (int i = 0; i < 10; i++) vm.mem[global::argv + i] = 0;
  for (int i = 0; i < argc; i++) {
    const std::string& a = args[i + 1];
    if (next >= end) break;
    size_t fit = std::min<size_t>(a.size(), static_cast<size_t>((end - next) * 4 - 1));
    std::memcpy(vm.memb + next * 4, a.data(), fit);
    vm.memb[next * 4 + fit] = 0;
    vm.mem[global::argv + i] = static_cast<int32_t>(next);
    next += (static_cast<int64_t>(fit) + 1 + 3) / 4;
  }
}

void load_image_bytes(Player& p, const unsigned char* file, size_t file_size, size_t offset, const std::string& path) {
  Vm& vm = p.vm;
  int32_t h[10];
  const size_t header_at = read_header(p, file, file_size, offset, path, h);
  const int64_t capacity = checked_capacity(p, h, path);
  if (!vm.allocate(static_cast<uint32_t>(capacity))) {
    std::fprintf(stderr, "ornqx: not enough memory for the program image %s\n", path.c_str());
    raise_fatal(p, error::start_no_memory);
  }
  std::memcpy(vm.header, h, sizeof h);
  std::memcpy(vm.mem, h, sizeof h);
  const size_t packed_at = header_at + 40;
  inflate_image(p, file + packed_at, file_size - packed_at, capacity, path);
  // The image's words as the program starts, before anything runs.
  const uint64_t image_words = std::clamp<int64_t>(h[header::image_len], 10, capacity);
  p.start.image_checksum = static_cast<uint32_t>(crc32(0, vm.memb, static_cast<uInt>(image_words * 4)));
  take_image_flags(p);
  copy_program_arguments(p);
  if (static_cast<uint32_t>(vm.mem[header::image_flags]) > 1)
    refuse(p, "the program image " + path + " is of an unknown kind (flags)");
}

}  // namespace ornqx
