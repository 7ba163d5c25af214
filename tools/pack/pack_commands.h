// The ornpack subcommands that make pack files, archives and texts blocks.
// Each takes the arguments after its own name and returns the exit status.
#pragma once

int pack_dat_main(int argc, char** argv);    // ornpack dat
int pack_zip_main(int argc, char** argv);    // ornpack zip
int pack_texts_main(int argc, char** argv);  // ornpack texts
