#pragma once
// Host programming-file reader: the analyser identification of an SRAM Image File.
//
// Our programming-file format is text: the line "brimlow-sif 1", then one line per analyser
// instance on the device, "instance <NODEWORD>,<CRC> <name>", each number 8 upper-case
// hexadecimal digits; other lines are ignored.

#include "fio_file.h"

#include <string>

// The number of instance lines and their keys ("NODEWORD,CRC") joined by ';'. False, with
// count and text untouched, for a file that cannot be read, lacks the header line or has a
// malformed instance line.
bool pgmio_export_dbg_data(const FIO_PATH& path, int* count, std::string* text);
