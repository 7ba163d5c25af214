// Memory blocks, keyed scrambling of memory and files, and file compression.
#include <sys/resource.h>
#include <zlib.h>

#include <csignal>
#include <random>

#include "files_fixture.h"

namespace ornqx::files_test {
namespace {

// Exercises the built-ins that hand out memory blocks, scramble memory and files with a key, and
// compress files in place. The tests run them through call and then look at p.vm.mem or at the
// files in the temporary folder. Where an error is expected, error_of gives its number, and
// ignoring shows what the built-in returns when that error is let pass. The file tests keep to one
// rule: a file is either converted completely or keeps its old bytes. Several of them count the
// folder's entries at the end, so that a leftover helper file shows up.
class FilesMemory : public FilesTest {};

TEST_F(FilesMemory, BlocksAreOddAddressableAndChecked) {
  int32_t a = call(builtin::malloc, {10});
  ASSERT_NE(a, 0);
  // A block's address is an index into p.vm.mem, like that of any other word, but it is odd and
  // lies above kCapacity.
  EXPECT_EQ(a % 2, 1);
  EXPECT_GT(a, static_cast<int32_t>(kCapacity));
  EXPECT_TRUE(address_allowed(p, a));
  EXPECT_TRUE(address_allowed(p, a + 10));  // the word just past the end counts
  EXPECT_FALSE(address_allowed(p, a + 11));
  int32_t b = call(builtin::malloc, {1000});
  // The next block starts beyond a + 10, so the extra word that address_allowed accepts after the
  // first block is never the second block's first word.
  EXPECT_GT(b, a + 10);
  for (int k = 0; k < 1000; ++k) EXPECT_EQ(p.vm.mem[b + k], 0);

  // A block is a place like any other for the file built-ins.
  for (int k = 0; k < 10; ++k) p.vm.mem[a + k] = k;
  testing::internal::CaptureStdout();
  int32_t h = call(builtin::fopen, {str("block.bin"), str("w")});
  testing::internal::GetCapturedStdout();
  // With a unit of 4 bytes, fwrite counts in words: 10 covers the block exactly and 11 is one word
  // too many.
  p.vm.mem[global::file_unit_size] = 4;
  EXPECT_EQ(call(builtin::fwrite, {a, 10, h}), 1);
  EXPECT_EQ(error_of(builtin::fwrite, {a, 11, h}), 122);         // runs past the block
  EXPECT_EQ(error_of(builtin::fwrite, {a - 10, 20, h}), 122);    // starts outside it
  EXPECT_EQ(call(builtin::free, {a}), 1);
  // The file is still open; what is refused now is the freed range, with the same error as a range
  // that was never valid.
  EXPECT_EQ(error_of(builtin::fwrite, {a, 10, h}), 122);
  EXPECT_EQ(error_of(builtin::free, {a}), 180);   // twice
  EXPECT_EQ(error_of(builtin::free, {b + 2}), 180);  // not a block's first word
  EXPECT_EQ(error_of(builtin::free, {0}), 180);

  // Freed room is reused, and comes back zeroed.
  p.vm.mem[a] = 5;
  // Four words fit into the ten-word gap below b, so the old address comes back.
  EXPECT_EQ(call(builtin::malloc, {4}), a);
  EXPECT_EQ(p.vm.mem[a], 0);
}

TEST_F(FilesMemory, BlockLimits) {
  EXPECT_EQ(error_of(builtin::malloc, {0}), 181);
  EXPECT_EQ(error_of(builtin::malloc, {-5}), 181);
  // Asking for as many words as the whole block area is too much, and gives a different error from
  // a size of zero or less.
  EXPECT_EQ(error_of(builtin::malloc, {static_cast<int32_t>(kBlockAreaWords)}), 100);
  // Exactly 256 blocks can exist at once, and the 257th raises 179. The three refused requests
  // above must not have used up a place.
  for (int k = 0; k < 256; ++k) ASSERT_NE(call(builtin::malloc, {1}), 0);
  EXPECT_EQ(error_of(builtin::malloc, {1}), 179);
}

TEST_F(FilesMemory, EncodeTwiceRestores) {
  for (int k = 0; k < 64; ++k) p.vm.mem[1000 + k] = k * 7919;
  std::vector<int32_t> before(p.vm.mem + 1000, p.vm.mem + 1064);
  int32_t key = str("secret");
  // Encoding is its own inverse: the same range and key a second time bring the old words back.
  EXPECT_EQ(call(builtin::encode, {1000, 64, key}), 1);
  EXPECT_NE(std::vector<int32_t>(p.vm.mem + 1000, p.vm.mem + 1064), before);
  EXPECT_EQ(p.vm.mem[1064], 0);  // nothing past the range
  EXPECT_EQ(call(builtin::encode, {1000, 64, key}), 1);
  EXPECT_EQ(std::vector<int32_t>(p.vm.mem + 1000, p.vm.mem + 1064), before);
  EXPECT_EQ(error_of(builtin::encode, {0, 4, key}), 182);
  // Four words from kCapacity - 2 would reach kCapacity + 1. A start at 0 and a negative length
  // raise the same error.
  EXPECT_EQ(error_of(builtin::encode, {static_cast<int32_t>(kCapacity) - 2, 4, key}), 182);
  EXPECT_EQ(error_of(builtin::encode, {1000, -1, key}), 182);
}

// The seed fixes the bytes, since mt19937 yields the same sequence everywhere, so a failing test
// can be repeated. Such bytes also do not compress, which the compression test relies on.
std::string random_bytes(size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::string s(n, 0);
  for (char& c : s) c = static_cast<char>(g());
  return s;
}

TEST_F(FilesMemory, EncodeAndDecodeFiles) {
  const std::string plain = "level 1: 3 lives, 1200 points\n" + random_bytes(3000, 1);
  write_file(dir / "s/one.sav", plain);
  write_file(dir / "s/two.sav", "short");
  write_file(dir / "s/other.txt", "not selected");
  int32_t mask = str("s/*.sav"), key = str("k3y");
  EXPECT_EQ(call(builtin::encode_file, {mask, key}), 1);
  std::string coded = read_file(dir / "s/one.sav");
  // An encoded file is an 8-byte signature followed by as many bytes as before: 3030 become 3038.
  // The length is given because the signature ends in a zero byte.
  EXPECT_EQ(coded.substr(0, 8), std::string("dj!\x1a\x0d\x0a\xff\x00", 8));
  EXPECT_EQ(coded.size(), plain.size() + 8);
  EXPECT_NE(coded.substr(8), plain);
  EXPECT_EQ(read_file(dir / "s/other.txt"), "not selected");

  EXPECT_EQ(call(builtin::encode_file, {mask, key}), 1);  // already encoded: unchanged
  EXPECT_EQ(read_file(dir / "s/one.sav"), coded);

  EXPECT_EQ(call(builtin::decode_file, {mask, key}), 1);
  EXPECT_EQ(read_file(dir / "s/one.sav"), plain);
  EXPECT_EQ(read_file(dir / "s/two.sav"), "short");
  EXPECT_EQ(call(builtin::decode_file, {mask, key}), 1);  // not encoded: unchanged
  EXPECT_EQ(read_file(dir / "s/one.sav"), plain);

  // Another key gives other bytes, and still drops the signature.
  call(builtin::encode_file, {mask, key});
  // The key is not checked: decoding returns 1 here too, so the result does not tell whether the
  // key was right.
  EXPECT_EQ(call(builtin::decode_file, {mask, str("wrong")}), 1);
  std::string wrong = read_file(dir / "s/one.sav");
  EXPECT_EQ(wrong.size(), plain.size());
  EXPECT_NE(wrong, plain);
  // No backup or temporary file is left beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "s"), {}), 3);
}

TEST_F(FilesMemory, CompressAndUncompressFiles) {
  std::string text;
  // The lines repeat after every 37, which lets the text shrink to less than a quarter.
  for (int k = 0; k < 2000; ++k) text += "line " + std::to_string(k % 37) + " of the level table\n";
  const std::string noise = random_bytes(5000, 2);
  write_file(dir / "table.txt", text);
  write_file(dir / "noise.bin", noise);
  write_file(dir / "tiny.txt", "aaaa");
  write_file(dir / "ref/orig.txt", text);  // a directory: not selected by "*.*"

  EXPECT_EQ(call(builtin::compress_file, {str("*.*")}), 1);
  std::string z = read_file(dir / "table.txt");
  EXPECT_LT(z.size(), text.size() / 4);
  // The script compares the packed file with the untouched copy in ref and answers by its exit
  // status. The relative names work because the test runs inside its temporary folder.
  std::string check = "python3 " + (fs::path(ORNQX_TEST_DATA) / "files/zx_check.py").string() + " table.txt ref/orig.txt";
  EXPECT_EQ(std::system(check.c_str()), 0);
  EXPECT_EQ(read_file(dir / "noise.bin"), noise);  // does not shrink: unchanged
  // The header alone, 8 signature bytes and a 4-byte length, is longer than these 4 bytes.
  EXPECT_EQ(read_file(dir / "tiny.txt"), "aaaa");
  EXPECT_EQ(call(builtin::compress_file, {str("table.txt")}), 1);  // already compressed
  EXPECT_EQ(read_file(dir / "table.txt"), z);

  EXPECT_EQ(call(builtin::uncompress_file, {str("*.txt")}), 1);
  EXPECT_EQ(read_file(dir / "table.txt"), text);
  EXPECT_EQ(read_file(dir / "tiny.txt"), "aaaa");
  // The four entries are table.txt, noise.bin, tiny.txt and the folder ref.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 4);  // no backup left behind
}

TEST_F(FilesMemory, ReadsCompressedFilesOfAnotherWriter) {
  // Written by Python's zlib, not by the player.
  std::string cmd = "python3 -c \"import zlib,struct; d=b'abc'*5000; "
                    "open('py.dat','wb').write(b'zx!\\x1a\\x0d\\x0a\\xff\\x00'+struct.pack('<I',len(d))+zlib.compress(d,9))\"";
  // The command writes the signature, the unpacked length 15000 as a little-endian 32-bit number,
  // and then the zlib stream.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(call(builtin::uncompress_file, {str("py.dat")}), 1);
  std::string expect;
  for (int k = 0; k < 5000; ++k) expect += "abc";
  EXPECT_EQ(read_file(dir / "py.dat"), expect);
}

TEST_F(FilesMemory, DamagedCompressedFilesAreLeftAsTheyWere) {
  std::string sig("zx!\x1a\x0d\x0a\xff\x00", 8);
  // Holds the room in the buffer when compress is called and the bytes used afterwards, to which z
  // is then cut.
  uLongf zlen = 64;
  std::string z(64, 0);
  compress(reinterpret_cast<Bytef*>(z.data()), &zlen, reinterpret_cast<const Bytef*>("hello hello hello"), 17);
  z.resize(zlen);
  auto with_len = [&](uint32_t n, const std::string& stream) {
    return sig + std::string(reinterpret_cast<char*>(&n), 4) + stream;
  };
  // The true length is 17, so 16 and 18 miss it by one on either side. The first case states 17
  // but lacks 3 bytes of the checksum that ends a zlib stream, so even complete text must not be
  // accepted without its check.
  const std::string cases[] = {
      with_len(17, z.substr(0, z.size() - 3)),  // stream cut short
      with_len(16, z),                           // length smaller than the stream
      with_len(18, z),                           // length larger than the stream gives
      with_len(0x7fffffff, z),                   // an absurd length
      sig + "ab",                                // header cut short
  };
  for (const std::string& c : cases) {
    write_file(dir / "bad.dat", c);
    // Each file is tried twice, once for the error number and once for the result when error 100
    // is ignored; neither try may change it.
    EXPECT_EQ(error_of(builtin::uncompress_file, {str("bad.dat")}), 100);
    EXPECT_EQ(ignoring(100, builtin::uncompress_file, {str("bad.dat")}), 0);
    EXPECT_EQ(read_file(dir / "bad.dat"), c);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);
}

TEST_F(FilesMemory, AFailedRewriteLeavesTheFileAsItWas) {
  // Writes beyond 1000 bytes fail (even for the superuser), as on a full disk.
  const std::string plain = random_bytes(3000, 3);
  // Written before the limit is lowered, as its 3000 bytes would not fit under it.
  write_file(dir / "save.dat", plain);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Only the soft limit goes down, so the process can raise it again afterwards without special
  // rights.
  small.rlim_cur = 1000;
  // By default this signal ends the process. Ignored, it lets the write fail with an error that
  // the built-in can report.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // Both outcomes are stored and checked only after the limit and the signal handler are restored,
  // because these apply to the whole test process.
  int err = error_of(builtin::encode_file, {str("save.dat"), str("key")});
  int32_t result = ignoring(105, builtin::encode_file, {str("save.dat"), str("key")});
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(err, 105);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(read_file(dir / "save.dat"), plain);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);  // no partial file left
}

}  // namespace
}  // namespace ornqx::files_test
