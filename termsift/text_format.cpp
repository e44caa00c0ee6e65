/*
 * Converts fields, numbers and lines between memory and tab-separated text, and reads files either
 * whole or in pieces. Escaping and unescaping share one test for double-byte characters, so both
 * step over the same pairs and a trail byte that equals a backslash isn't taken for an escape.
 * Piecewise reading hands a consumer the bytes it left over followed by new ones, and calls it a
 * last time at the end of the file. Both ways of reading finish in the same check, which turns a
 * read error or a test fault into an errno value.
 */
#include "text_format.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>

#include "output_file.h"
#include "platform.h"
#include "read_ahead.h"

namespace termsift {

namespace {

bool IsLead(std::uint8_t b, CharScheme scheme) { return scheme != CharScheme::kUtf8 && b >= 0x81 && b <= 0xFE; }

// The ranges include ASCII bytes such as the backslash, 5C, so a byte can be judged only together
// with the lead before it. Callers test the lead first.
bool IsTrail(std::uint8_t b, CharScheme scheme) {
  if (scheme == CharScheme::kBig5) return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
  return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

// Length of the double-byte character at text[i], 0 when there is none.
std::size_t PairAt(const std::string& text, std::size_t i, CharScheme scheme) {
  if (!IsLead(static_cast<std::uint8_t>(text[i]), scheme) || i + 1 >= text.size()) return 0;
  return IsTrail(static_cast<std::uint8_t>(text[i + 1]), scheme) ? 2 : 0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Lower-case digits are refused, as EscapeField writes upper-case ones.
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// A lead byte without a trail is written as a hex escape. Left raw before a tab, 81 would be
// followed by the backslash of the tab's escape, and 81 5C reads back as one character. As \x81\t
// the two stay apart.
std::string EscapeField(const std::string& raw, CharScheme scheme) {
  static const char kHex[] = "0123456789ABCDEF";
  // Most fields need no escape at all: then they are copied whole.
  const bool doubleByte = scheme != CharScheme::kUtf8;
  if (std::none_of(raw.begin(), raw.end(), [doubleByte](char c) {
        return c == '\\' || c == '\t' || c == '\n' || c == '\r' || (doubleByte && static_cast<std::uint8_t>(c) >= 0x81);
      }))
    return raw;
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (PairAt(raw, i, scheme)) {
      out.append(raw, i, 2);
      ++i;
      continue;
    }
    const char c = raw[i];
    const auto b = static_cast<std::uint8_t>(c);
    if (IsLead(b, scheme)) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
      continue;
    }
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// The inverse of EscapeField. It fails on an unknown or cut-off escape, and `raw` is assigned only
// at the end, so a failure leaves it as it was.
bool UnescapeField(const std::string& escaped, CharScheme scheme, std::string& raw) {
  std::string out;
  out.reserve(escaped.size());
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (PairAt(escaped, i, scheme)) {
      out.append(escaped, i, 2);
      ++i;
      continue;
    }
    const char c = escaped[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == escaped.size()) return false;
    switch (escaped[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 'x': {
        // Here `i` is at the x, and both digits must lie inside the field: in \x81 it is 1 and the
        // size 4, so index 3 is still valid.
        if (i + 2 >= escaped.size()) return false;
        const int hi = HexDigit(escaped[i + 1]), lo = HexDigit(escaped[i + 2]);
        // Only values that are lead bytes are accepted, the ones EscapeField writes this way.
        // Under UTF-8 there are none, so any hex escape fails.
        if (hi < 0 || lo < 0 || !IsLead(static_cast<std::uint8_t>(hi * 16 + lo), scheme)) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  raw = std::move(out);
  return true;
}

// Gives one field more than there are tabs and keeps empty ones: an empty line yields one empty
// field, and a tab at the end adds another.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t tab = line.find('\t', start);
    if (tab == std::string::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

std::string FormatNumber(double value) {
  char buf[64];
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    // Whole numbers (counts and scores mostly are) without printf; -0 as %.0f writes it.
    if (value != 0 || !std::signbit(value)) return std::to_string(static_cast<long long>(value));
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf;
  }
  // Takes the fewest digits that read back as the same double: 0.25 becomes 0.2 with one digit,
  // which differs, then 0.25 with two. Seventeen digits are enough for every finite double.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, value);
    if (std::strtod(buf, nullptr) == value) break;
  }
  return buf;
}

bool ParseNumber(const std::string& text, double& value) {
  // strtod stops at a NUL byte, so an embedded one is refused before the conversion.
  if (text.empty() || text.find('\0') != std::string::npos) return false;
  // strtod skips leading blanks; a field must be the number alone.
  if (text[0] == ' ' || text[0] == '\t' || text[0] == '\n' || text[0] == '\r' || text[0] == '\f' ||
      text[0] == '\v')
    return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(text.c_str(), &end);
  // The whole field must be used up, which refuses 12x, and the value must be finite, which
  // refuses inf, nan and overflows such as 1e999.
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// Digits only, with no sign or blanks. Eighteen of them stay below the limit of long long, so the
// sum needs no overflow check; `value` is set only on success.
bool ParseCount(const std::string& text, long long& value) {
  if (text.empty() || text.size() > 18) return false;
  long long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  value = v;
  return true;
}

// A line feed at the end doesn't start another line, but empty lines in between are kept: a, CR
// LF, LF, b gives a, an empty line and b. Empty input gives no lines.
std::vector<std::string> SplitLines(const std::string& bytes, bool bomSkip) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  if (bomSkip && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
  while (start < bytes.size()) {
    std::size_t lf = bytes.find('\n', start);
    std::size_t end = lf == std::string::npos ? bytes.size() : lf;
    std::size_t stop = end;
    // At most one CR is dropped, and only directly before the line's end; others stay part of the
    // line.
    if (stop > start && bytes[stop - 1] == '\r') --stop;
    lines.push_back(bytes.substr(start, stop - start));
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  return lines;
}

namespace {
// Closes the file on every way out of the readers. unique_ptr doesn't call it for the null pointer
// of a failed fopen.
struct FileCloser {
  void operator()(std::FILE* fp) const { std::fclose(fp); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
}  // namespace

namespace {
// Atomic because scans on several threads may read it while finishing their files; null means no
// fault.
std::atomic<ReadFault> g_readFault{nullptr};
}  // namespace

void SetReadFaultForTesting(ReadFault fault) { g_readFault = fault; }

namespace {

// How a whole read of `path` ended: false, with the reason in *error,
// after a read error (`failed`, with the errno value `err`) or a fault set
// for tests.
bool ReadEnded(bool failed, int err, const std::string& path, int* error) {
  if (failed) {
    if (error) *error = err != 0 ? err : EIO;
    return false;
  }
  // The pointer is loaded once, so a reset on another thread can't null it between the test and
  // the call.
  if (ReadFault fault = g_readFault.load()) {
    if (int injected = fault(path)) {
      if (error) *error = injected;
      return false;
    }
  }
  return true;
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::string& bytes, int* error) {
  FilePtr fp(std::fopen(path.c_str(), "rb"));
  if (!fp) {
    if (error) *error = errno;
    return false;
  }
  std::string out;
  // A regular file's size spares the string its doublings (and their page
  // faults) while a long text is read; streams just grow it. Only a regular
  // file's size is taken: a directory's says nothing about its bytes.
  long long size = 0;
  if (platform::KindOfStream(fp.get()) == platform::FileKind::kRegular && platform::FileSize(fp.get(), size) &&
      size > 0 && static_cast<unsigned long long>(size) < out.max_size())
    out.reserve(static_cast<std::size_t>(size));
  char buf[65536];
  std::size_t n;
  // Clears what an earlier call left, so that a stale value isn't reported as the reason of a read
  // error.
  errno = 0;
  while ((n = std::fread(buf, 1, sizeof buf, fp.get())) > 0) out.append(buf, n);
  if (!ReadEnded(std::ferror(fp.get()) != 0, errno, path, error)) return false;
  bytes = std::move(out);
  return true;
}

namespace {

// ReadFilePieces through a ReadAhead: each piece arrives in its own buffer,
// with room in front for the bytes the consumer kept of the one before;
// only when those do not fit are both copied into `window`.
bool ReadPiecesAhead(std::FILE* fp, const std::string& path, std::size_t block, std::vector<char>& window,
                     const PieceConsumer& consume, int* error) {
  ReadAhead ahead(fp, block);
  const char* keptAt = nullptr;
  std::size_t kept = 0;
  bool holding = false;  // whether keptAt is in the oldest piece not released
  std::size_t n = 0;
  while (char* piece = ahead.Next(n)) {
    char* data;
    if (kept <= ReadAhead::kFront) {
      // The kept bytes go directly in front of the new ones, so the consumer sees one unbroken
      // run. They are copied before the release, because `keptAt` may point into the piece being
      // given back.
      data = piece + ReadAhead::kFront - kept;
      if (kept > 0) std::memcpy(data, keptAt, kept);
      if (holding) ahead.Release();
      holding = true;
    } else {
      if (holding) {
        // Too many kept bytes for the front room: they are saved to the window before their piece
        // is released, and the new bytes are appended below.
        window.assign(keptAt, keptAt + kept);
        ahead.Release();
      } else {
        // keptAt is inside the window already
        std::memmove(window.data(), keptAt, kept);
        window.resize(kept);
      }
      window.insert(window.end(), piece + ReadAhead::kFront, piece + ReadAhead::kFront + n);
      ahead.Release();
      holding = false;
      data = window.data();
    }
    const std::size_t size = kept + n;
    // A consumer that reports more than it was given is cut to `size`, or `kept` would wrap
    // around.
    const std::size_t done = std::min(consume(data, size, false), size);
    kept = size - done;
    keptAt = data + done;
  }
  if (!ReadEnded(ahead.Failed(), ahead.Error(), path, error)) return false;
  // The last piece may still be held here, so `keptAt` is valid. For an empty file there was no
  // piece, and the consumer gets zero bytes from the window.
  consume(keptAt != nullptr ? keptAt : window.data(), kept, true);
  return true;
}

}  // namespace

bool ReadFilePieces(const std::string& path, std::size_t block, std::vector<char>& window,
                    const PieceConsumer& consume, int* error, bool ahead) {
  FilePtr fp(std::fopen(path.c_str(), "rb"));
  if (!fp) {
    if (error) *error = errno;
    return false;
  }
  // Unbuffered: each read goes straight into the window.
  std::setvbuf(fp.get(), nullptr, _IONBF, 0);
  // With a block of 0, fread would return 0 at once and the file would pass for empty.
  block = std::max<std::size_t>(block, 1);
  long long fileSize = 0;
  // Dividing the file size avoids an overflow in four times the block. With blocks of 64 KiB,
  // reading ahead starts at 256 KiB.
  if (ahead && platform::KindOfStream(fp.get()) == platform::FileKind::kRegular &&
      platform::FileSize(fp.get(), fileSize) && fileSize / 4 >= static_cast<long long>(block))
    return ReadPiecesAhead(fp.get(), path, block, window, consume, error);
  std::size_t kept = 0;
  errno = 0;
  for (;;) {
    // The window only grows here and keeps its size for the caller's next file, so bytes past
    // `size` may be old. Growing preserves the kept bytes at its front.
    if (window.size() < kept + block) window.resize(kept + block);
    std::size_t n = std::fread(window.data() + kept, 1, block, fp.get());
    if (n == 0) break;
    std::size_t size = kept + n;
    std::size_t done = std::min(consume(window.data(), size, false), size);
    kept = size - done;
    // With a block of 3 and two bytes consumed, one byte moves to the front, the next read lands
    // at offset 1 and the consumer gets up to 4 bytes. The ranges may overlap, hence memmove.
    if (done > 0 && kept > 0) std::memmove(window.data(), window.data() + done, kept);
  }
  // On failure the final call is left out, but earlier pieces were already consumed, so the caller
  // must discard what it gathered from them.
  if (!ReadEnded(std::ferror(fp.get()) != 0, errno, path, error)) return false;
  consume(window.data(), kept, true);
  return true;
}

// An `error` of 0 is described as EIO, so the message doesn't name success as the reason.
std::string CannotRead(const std::string& path, int error) {
  return "cannot read " + path + " (" + std::error_code(error != 0 ? error : EIO, std::generic_category()).message() +
         ")";
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  return WriteWholeOutput(path, bytes.data(), bytes.size());
}

}  // namespace termsift
