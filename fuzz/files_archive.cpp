// Archive lookup over untrusted ZIP bytes: members are located by name,
// ignoring case, and extracted whole.
#include <string>
#include <vector>

#include "files/archive.h"

using namespace ornqx;

namespace {

// Names to look up: those after the first few local-header signatures, so
// that mutated archives still reach the extraction of real members.
std::vector<std::string> member_names(const std::vector<uint8_t>& archive) {
  std::vector<std::string> names;
  for (size_t k = 0; k + 30 < archive.size() && names.size() < 8; ++k) {
    if (archive[k] != 'P' || archive[k + 1] != 'K' || archive[k + 2] != 3 || archive[k + 3] != 4) continue;
    size_t len = archive[k + 26] | archive[k + 27] << 8;
    if (k + 30 + len <= archive.size()) names.emplace_back(archive.begin() + k + 30, archive.begin() + k + 30 + len);
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> archive(data, data + size), out;
  std::vector<std::string> names = member_names(archive);
  names.push_back("SHIPS.FPG");
  names.push_back("fpg/ships.fpg");
  for (const std::string& name : names) archive_member_from_memory(archive, name, out);
  return 0;
}
