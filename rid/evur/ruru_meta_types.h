#pragma once
// Qt's type registry is process-wide and keeps a pointer to the description of each type it
// registers. The description of a type that is not one of Qt's own lies in the library whose
// code first used the type, so a library that goes while the process stays must take its
// types out of the registry first.

// Takes out of Qt's type registry every type whose description lies in the loaded library
// that holds `address`.
void ruru_forget_meta_types(const void* address);
