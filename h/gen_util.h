#pragma once
// Host general utilities.

#include <string>

// True while the host runs its Qt user interface: while its QApplication exists (tests may
// turn it off).
bool gen_get_is_qt();
// Directory the module was loaded from, with '/' separators and a trailing '/'.
std::string gen_get_module_path();
// The project's database directory, "<project>/db/"; empty without a project.
std::string gen_get_db_dir_path_string();
// Reverses a NUL-terminated text in place and returns it.
char* gen_strrev(char* text);
