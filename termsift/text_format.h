// Field-level helpers for the library's text files.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "char_scheme.h"

namespace termsift {

// Backslash, TAB, LF and CR written as \\, \t, \n, \r, so a field never
// breaks a line or a column. The text is taken character by character in
// `scheme`: the second byte of a GBK or BIG5 character stays as it is, even
// 0x5C, and a byte that opens a double-byte character without a second byte
// is written \xHH (two capital hex digits), so that every lead byte left in
// the field is followed by its trail.
std::string EscapeField(const std::string& raw, CharScheme scheme);

// Inverse of EscapeField under the same scheme; false on a lone backslash,
// an unknown escape or a \x escape that is no lead byte.
bool UnescapeField(const std::string& escaped, CharScheme scheme, std::string& raw);

// Splits at every TAB.
std::vector<std::string> SplitTabs(const std::string& line);

// Shortest decimal text that reads back as the same double.
std::string FormatNumber(double value);

// A whole field as a finite decimal number; false for anything else.
bool ParseNumber(const std::string& text, double& value);

// A whole field as a count (decimal digits, fits in a long long).
bool ParseCount(const std::string& text, long long& value);

// Splits bytes into lines at LF; a trailing CR is dropped from each line and
// a final line without LF counts. `bomSkip` drops a UTF-8 byte-order mark in
// front of the first line.
std::vector<std::string> SplitLines(const std::string& bytes, bool bomSkip);

// Whole file into bytes; false when it cannot be opened or read, with the
// errno value of the failure in `error` when it is given.
bool ReadFileBytes(const std::string& path, std::string& bytes, int* error = nullptr);

// Reads a file piece by piece, for scanning while it is read. `consume` gets
// `window` holding the bytes it kept from its previous call followed by up
// to `block` new ones, and returns how many leading bytes it no longer
// needs; it is called a last time with `last` set and no new bytes. False,
// as ReadFileBytes (faults set for tests included), when the file cannot be
// opened or read; bytes already consumed are then no part of any result.
// With `ahead`, a regular file of several blocks is read on a second thread
// while `consume` works (same pieces, same failures); for a caller that
// leaves a core idle.
using PieceConsumer = std::function<std::size_t(const char* data, std::size_t size, bool last)>;
bool ReadFilePieces(const std::string& path, std::size_t block, std::vector<char>& window,
                    const PieceConsumer& consume, int* error = nullptr, bool ahead = false);

// "cannot read PATH (reason)" for a ReadFileBytes failure with `error`.
std::string CannotRead(const std::string& path, int error);

// For tests: `fault`, when set, is asked after each whole read of
// ReadFileBytes; an errno value it returns fails that read as if the
// device had reported it (0 lets the read through). Any thread may read.
using ReadFault = int (*)(const std::string& path);
void SetReadFaultForTesting(ReadFault fault);

// Writes bytes to a file, replacing it only once all of them are written;
// false on any failure (the previous file is then kept).
bool WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace termsift
