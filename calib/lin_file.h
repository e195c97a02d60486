// The linearisation table and the file it comes from: a text file with one
// number per table position, 1024 or 2048 of them by sensor type, each
// stored plus 32767 modulo 65536.  A file that does not hold enough whole
// numbers from 0 to 65535 is refused with a message that says what is wrong
// and where, and the table stays as it was.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files.h"

// The table, 2048 words; a 1024-word table uses the first 1024.
// Path of the chosen linearisation file.

// The file's first `words` numbers (at most 2048), as the file holds them.
// result 0: accepted, `numbers` filled up to `words` (the rest 0).
// Negative: refused, `numbers` all 0, `error` says what and where.
struct LinFileParse {
  int result = 0;
  std::array<std::uint16_t, 2048> numbers{};
  ArrayReadError error;
};
LinFileParse ParseLinFile(std::string_view bytes, std::size_t words);

// Words of the table for the connected sensor: 1024 when hwtype is 400,
// otherwise 2048.
std::size_t LinTableWords();

// The operator's explanation of a refused file: what is wrong and where
// (line and table index), for a table of `needed` words.
std::string LinFileProblem(const ArrayReadError& error, std::size_t needed);

// Lets the operator choose the file and loads linArray.  0 when the table
// was loaded, 1 when the dialog was cancelled, otherwise the reader's
// negative result: linArray is unchanged and a message has told the
// operator what is wrong with the file.
int ReadLinDataFromFile();
