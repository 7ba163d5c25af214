// Archive lookup through minizip. The archive is reached through file
// functions that see only its window (of the executable, or all of
// "data.orn"), so minizip's offsets are those of a plain ZIP file.
#include "files/archive.h"

#include <minizip/unzip.h>

#include <cinttypes>
#include <cstring>
#include <new>

#include "files/names.h"
#include "runtime/player.h"

namespace ornqx {

namespace {

// A byte range seen as a whole file: either a window of a FILE or bytes in memory.
struct ArchiveSource {
  FILE* file = nullptr;
  const uint8_t* bytes = nullptr;
  uint64_t start = 0, length = 0, pos = 0;
};

voidpf src_open(voidpf opaque, const void*, int) { return opaque; }

uLong src_read(voidpf, voidpf stream, void* buf, uLong size) {
  auto* s = static_cast<ArchiveSource*>(stream);
  uint64_t left = s->pos < s->length ? s->length - s->pos : 0;
  uLong n = static_cast<uLong>(size < left ? size : left);
  if (n == 0) return 0;
  if (s->bytes) {
    std::memcpy(buf, s->bytes + s->pos, n);
  } else {
    if (fseeko(s->file, static_cast<off_t>(s->start + s->pos), SEEK_SET) != 0) return 0;
    n = static_cast<uLong>(std::fread(buf, 1, n, s->file));
  }
  s->pos += n;
  return n;
}

uLong src_write(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T src_tell(voidpf, voidpf stream) { return static_cast<ArchiveSource*>(stream)->pos; }

long src_seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* s = static_cast<ArchiveSource*>(stream);
  uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? s->pos : s->length;
  uint64_t target = base + offset;
  if (target > s->length) return -1;
  s->pos = target;
  return 0;
}

int src_close(voidpf, voidpf) { return 0; }
int src_error(voidpf, voidpf) { return 0; }

unzFile open_archive(ArchiveSource& src) {
  zlib_filefunc64_def ff{};
  ff.zopen64_file = src_open;
  ff.zread_file = src_read;
  ff.zwrite_file = src_write;
  ff.ztell64_file = src_tell;
  ff.zseek64_file = src_seek;
  ff.zclose_file = src_close;
  ff.zerror_file = src_error;
  ff.opaque = &src;
  return unzOpen2_64("archive", &ff);
}

// Locates and reads one member; false when absent, damaged or too large.
// `read` gets the bytes actually read.
bool extract(unzFile zip, const std::string& member, std::vector<uint8_t>& out, long& read,
             uint64_t& size, bool trace) {
  read = 0;
  size = 0;
  unz_file_info64 info;
  if (unzGoToFirstFile(zip) != UNZ_OK || unzLocateFile(zip, member.c_str(), 2) != UNZ_OK ||
      unzOpenCurrentFile(zip) != UNZ_OK)
    return false;
  if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    unzCloseCurrentFile(zip);
    return false;
  }
  if (trace) std::printf("FOUND IT!\n");
  size = info.uncompressed_size;
  // A size beyond what the stored bytes can expand to is damage, not a
  // reason to ask the host for gigabytes.
  if (size > info.compressed_size * 1040 + 64 || size > (1u << 30)) {
    unzCloseCurrentFile(zip);
    return false;
  }
  try {
    out.assign(static_cast<size_t>(size), 0);
  } catch (const std::bad_alloc&) {
    unzCloseCurrentFile(zip);
    return false;
  }
  uint64_t got = 0;
  while (got < size) {
    unsigned chunk = static_cast<unsigned>(size - got < (1u << 30) ? size - got : (1u << 30));
    int n = unzReadCurrentFile(zip, out.data() + got, chunk);
    if (n <= 0) break;
    got += static_cast<uint64_t>(n);
  }
  // A member whose bytes fail their check is not handed out as good data.
  bool intact = unzCloseCurrentFile(zip) == UNZ_OK && got == size;
  read = static_cast<long>(got);
  if (!intact) out.clear();
  return intact;
}

// The in-memory stream's cookie.
struct MemoryStream {
  std::vector<uint8_t> bytes;
  size_t pos = 0;
};

ssize_t mem_read(void* c, char* buf, size_t size) {
  auto* m = static_cast<MemoryStream*>(c);
  size_t left = m->pos < m->bytes.size() ? m->bytes.size() - m->pos : 0;
  size_t n = size < left ? size : left;
  std::memcpy(buf, m->bytes.data() + m->pos, n);
  m->pos += n;
  return static_cast<ssize_t>(n);
}

int mem_seek(void* c, off64_t* offset, int whence) {
  auto* m = static_cast<MemoryStream*>(c);
  int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(m->pos)
                                                            : static_cast<int64_t>(m->bytes.size());
  int64_t target = base + *offset;
  if (target < 0) return -1;
  m->pos = static_cast<size_t>(target);
  *offset = target;
  return 0;
}

int mem_close(void* c) {
  delete static_cast<MemoryStream*>(c);
  return 0;
}

}  // namespace

FILE* memory_read_stream(std::vector<uint8_t> bytes) {
  auto* m = new MemoryStream{std::move(bytes), 0};
  cookie_io_functions_t io{mem_read, nullptr, mem_seek, mem_close};
  FILE* f = fopencookie(m, "rb", io);
  if (!f) delete m;
  return f;
}

int open_archive_member(Player& p, const std::string& member) {
  Files& files = p.files;
  std::printf("ornz open file: [%s]\n", member.c_str());
  ArchiveSource src;
  int32_t archive_offset = p.start.archive_offset;
  if (archive_offset != 0) {
    src.file = std::fopen(p.start.packaged_player.c_str(), "rb");
    if (src.file && fseeko(src.file, 0, SEEK_END) == 0) {
      off_t size = ftello(src.file);
      src.start = static_cast<uint64_t>(archive_offset);
      src.length = size >= archive_offset + 10 ? static_cast<uint64_t>(size - 10 - archive_offset) : 0;
    }
  } else {
    src.file = std::fopen("data.orn", "rb");
    if (src.file && fseeko(src.file, 0, SEEK_END) == 0) src.length = static_cast<uint64_t>(ftello(src.file));
  }
  unzFile zip = src.file ? open_archive(src) : nullptr;
  std::printf("loaded zip: %x %s %d\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(zip)),
              p.start.packaged_player.c_str(), archive_offset);
  std::printf("Looking for %s\n", member.c_str());
  int result = 0;
  if (zip) {
    std::vector<uint8_t> bytes;
    long read = 0;
    uint64_t size = 0;
    if (extract(zip, member, bytes, read, size, true)) {
      files.archive_bytes = std::move(bytes);
      std::printf("Read %ld of %" PRIu64 " byte\n", read, size);
      result = static_cast<int>(read);
    }
    unzClose(zip);
  }
  if (src.file) std::fclose(src.file);
  return result;
}

FILE* memz_open_file(Player& p, const std::string& name) {
  for (const std::string& member : archive_member_names(slashes(name))) {
    int n = open_archive_member(p, member);
    if (n <= 0) continue;  // an empty member counts as absent
    std::printf("zipptr %x, len: %d\n",
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(p.files.archive_bytes.data())), n);
    // The stream takes the bytes over and frees them when it is closed.
    return memory_read_stream(std::move(p.files.archive_bytes));
  }
  return nullptr;
}

bool archive_member_from_memory(const std::vector<uint8_t>& archive, const std::string& member,
                                std::vector<uint8_t>& out) {
  ArchiveSource src;
  src.bytes = archive.data();
  src.length = archive.size();
  unzFile zip = open_archive(src);
  if (!zip) return false;
  long read = 0;
  uint64_t size = 0;
  bool ok = extract(zip, member, out, read, size, false);
  unzClose(zip);
  return ok;
}

}  // namespace ornqx
