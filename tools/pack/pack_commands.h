// The ornpack subcommands that make pack files, archives and texts blocks
// (beside `exe` in commands.h). Each takes the arguments after its name.
#pragma once
#include <string>
#include <vector>

namespace ornpack {

int pack_dat(const std::vector<std::string>& args);    // ornpack dat
int pack_zip(const std::vector<std::string>& args);    // ornpack zip
int pack_texts(const std::vector<std::string>& args);  // ornpack texts

}  // namespace ornpack
