#include "literal_segment.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "char_walks.h"
#include "pdat.h"
#include "segment_walk.h"

namespace model {
namespace {

const unsigned char* Bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.c_str()); }

// GBK: a byte 0x81-0xFE followed by a byte 0x40-0xFE other than 0x7F is one
// character; every other byte is one.
size_t GbkLength(const std::string& t, size_t p) {
  const unsigned a = static_cast<unsigned char>(t[p]);
  if (p + 1 < t.size()) {
    const unsigned b = static_cast<unsigned char>(t[p + 1]);
    if (a >= 0x81 && a <= 0xFE && b >= 0x40 && b <= 0xFE && b != 0x7F) return 2;
  }
  return 1;
}

// UTF-8: decode the sequence the lead byte announces; it is one character
// only when all of it is there, every trail byte is 10xxxxxx, and the value
// is neither overlong, a surrogate nor above U+10FFFF.
size_t Utf8Length(const std::string& t, size_t p) {
  const unsigned a = static_cast<unsigned char>(t[p]);
  size_t len;
  uint32_t v;
  if (a < 0x80) return 1;
  if ((a & 0xE0) == 0xC0) len = 2, v = a & 0x1F;
  else if ((a & 0xF0) == 0xE0) len = 3, v = a & 0x0F;
  else if ((a & 0xF8) == 0xF0) len = 4, v = a & 0x07;
  else return 1;
  if (p + len > t.size()) return 1;
  for (size_t k = 1; k < len; ++k) {
    const unsigned c = static_cast<unsigned char>(t[p + k]);
    if ((c & 0xC0) != 0x80) return 1;
    v = v << 6 | (c & 0x3F);
  }
  static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (v < kMin[len] || (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF) return 1;
  return len;
}

bool SegDelimiter(unsigned char b) { return b != 0 && std::strchr(" \t-_,.:/~#%^*()", b) != nullptr; }

// A character at some position: its length and the dense index of each
// unit of the dictionary inside it.
struct Char {
  size_t len = 0;
  std::vector<int32_t> units;
  bool Unknown() const {
    for (int32_t u : units)
      if (u == -1) return true;
    return false;
  }
};

Char CharAt(const LiteralPdat& d, TextEncoding e, const std::string& text, size_t p) {
  const unsigned char* t = Bytes(text);
  Char c;
  const size_t end = e == TextEncoding::kBytes ? text.size() : p + CharLength(e, text, p);
  for (size_t q = p; q < end;) {
    int32_t consumed;
    c.units.push_back(d.codeIndex[d.NextChar(t, q, end, consumed)]);
    q += static_cast<size_t>(consumed);
    c.len = q - p;
    if (e == TextEncoding::kBytes) break;
  }
  return c;
}

// The child of `cell` (-2: the root) for a dense index, or false.
bool Child(const LiteralPdat& d, int64_t& cell, int32_t index) {
  int64_t base = 0;
  if (cell != -2) base = d.cells[cell].base < 0 ? -static_cast<int64_t>(d.cells[cell].base) : d.cells[cell].base;
  const int64_t to = base + index;
  if (to < 0 || to > d.size || d.cells[to].check != cell) return false;
  cell = to;
  return true;
}

// Unprintable bytes as \xHH, a tab as " | ".
std::string Escaped(const std::string& s) {
  std::string out;
  for (unsigned char ch : s) {
    char buf[8];
    if (ch == '\t') out += " | ";
    else if (ch >= 0x20 && ch < 0x7F) out += static_cast<char>(ch);
    else std::snprintf(buf, sizeof buf, "\\x%02X", ch), out += buf;
  }
  return out;
}

template <class V>
std::string Joined(const V& values) {
  std::string out;
  for (const auto& v : values) out += std::to_string(v) + " ";
  return out;
}

}  // namespace

size_t CharLength(TextEncoding encoding, const std::string& text, size_t p) {
  if (encoding == TextEncoding::kGBK) return GbkLength(text, p);
  if (encoding == TextEncoding::kUTF8) return Utf8Length(text, p);
  return 1;
}

std::string Tokens::Output(const std::string& text) const {
  std::string out;
  size_t from = 0;
  for (size_t end : ends) {
    out.append(text, from, end - from);
    out += '\t';
    from = end;
  }
  return out;
}

bool TellsIds(const LiteralPdat& d) {
  if (d.mode != CPDAT::kDoubleByte && d.mode != CPDAT::kByte) return false;
  for (int32_t index : d.codeIndex)
    if (index < -1) return false;
  return true;
}

Tokens Segment(const LiteralPdat& d, TextEncoding encoding, const std::string& text) {
  // The token at s is, by preference: the longest word from s; else the
  // first character when it begins some word; else (it begins no word, or
  // is unknown) that character, a one-byte one with the ASCII run behind it.
  const unsigned char* t = Bytes(text);
  const size_t n = text.size();
  const bool ids = TellsIds(d);
  Tokens tokens;
  for (size_t s = 0; s < n;) {
    const Char first = CharAt(d, encoding, text, s);
    size_t take = 0;
    int32_t id = -1;
    bool stepped = false;
    int64_t cell = -2;
    for (size_t p = s; p < n;) {
      const Char c = p == s ? first : CharAt(d, encoding, text, p);
      if (c.Unknown()) break;
      bool ok = true;
      for (int32_t index : c.units) ok = ok && Child(d, cell, index);
      if (!ok) break;
      stepped = true;
      p += c.len;
      // A word counts only where a whole character ends.
      const Cell& x = d.cells[cell];
      if (x.base < 0) {
        take = p - s;
        id = ids ? x.value : -1;
        if (-static_cast<int64_t>(x.base) == cell) break;  // no continuation
      }
    }
    if (take == 0) {
      take = first.len;
      const unsigned char b = t[s];
      if (!stepped && first.len == 1 && !SegDelimiter(b) && (first.Unknown() || b < 0x80))
        while (s + take < n && t[s + take] < 0x80 && !SegDelimiter(t[s + take])) ++take;
    }
    s += take;
    tokens.ends.push_back(s);
    tokens.ids.push_back(id);
  }
  return tokens;
}

void Mirror(const CPDAT& d, LiteralPdat& m) {
  m.mode = d.GetMode();
  m.size = d.GetSize();
  m.codeIndex.assign(d.CodeIndex(), d.CodeIndex() + 65536);
  m.cells.clear();
  for (int32_t i = 0; i <= m.size; ++i) m.cells.push_back({d.Cells()[i].base, d.Cells()[i].check, d.Cells()[i].value});
}

std::string SegmentDifference(const CPDAT& d, const LiteralPdat& m, TextEncoding encoding, const std::string& text) {
  const size_t n = text.size();
  std::vector<char> out;
  std::vector<size_t> ends;
  std::vector<int32_t> ids;
  const std::string name = TextEncodingName(encoding);
  if (m.mode == CPDAT::kNormalising && encoding != TextEncoding::kBytes) {
    if (MaxMatchSegmentEncoded(d, encoding, text.data(), n, out)) return "mode 2 read under " + name;
    return "";
  }
  const Tokens want = Segment(m, encoding, text);
  const std::string wantOut = want.Output(text) + '\0';
  std::string problem;
  auto compare = [&](const std::string& entry, const std::vector<char>* got, const std::vector<size_t>* gotEnds,
                     const std::vector<int32_t>* gotIds) {
    if (!problem.empty()) return;
    const std::string where = entry + " under " + name + " of " + Escaped(text) + ": ";
    if (got) {
      const std::string g(got->data(), std::min(got->size(), wantOut.size()));
      if (g != wantOut) problem = where + "output\n got  " + Escaped(g) + "\n want " + Escaped(wantOut);
    }
    if (problem.empty() && gotEnds && *gotEnds != want.ends)
      problem = where + "ends\n got  " + Joined(*gotEnds) + "\n want " + Joined(want.ends);
    if (problem.empty() && gotIds && *gotIds != want.ids)
      problem = where + "ids\n got  " + Joined(*gotIds) + "\n want " + Joined(want.ids);
  };
  if (!MaxMatchSegmentEncoded(d, encoding, text.data(), n, out, &ends, &ids)) return "refused " + name;
  compare("MaxMatchSegmentEncoded", &out, &ends, &ids);
  std::vector<char> plainOut;  // no ends or ids asked: the whole-text loop
  MaxMatchSegmentEncoded(d, encoding, text.data(), n, plainOut);
  compare("MaxMatchSegmentEncoded without ends", &plainOut, nullptr, nullptr);
  std::vector<char> endsOut;  // ends without ids: the whole-text loop too
  std::vector<size_t> loopEnds(3, 7);  // stale ends are replaced
  MaxMatchSegmentEncoded(d, encoding, text.data(), n, endsOut, &loopEnds);
  compare("MaxMatchSegmentEncoded with ends only", &endsOut, &loopEnds, nullptr);
  std::vector<uint64_t> ends64(1, 42);  // the offsets are appended
  SegmentEndsEncoded(d, encoding, text.data(), n, ends64);
  if (problem.empty() && ends64.front() != 42) problem = "SegmentEndsEncoded dropped what the vector held";
  const std::vector<size_t> endsOnly(ends64.begin() + 1, ends64.end());
  compare("SegmentEndsEncoded", nullptr, &endsOnly, nullptr);
  // The whole-text loop with ids, as the converters walk: one Put per token.
  struct Sink {
    const char* text;
    std::vector<size_t> ends;
    std::vector<int32_t> ids;
    bool inPlace = true;
    void Put(const char* t, size_t len) {
      inPlace = inPlace && t == text + (ends.empty() ? 0 : ends.back());
      ends.push_back(static_cast<size_t>(t - text) + len);
    }
    void Tab() {}
    void Id(int32_t id) { ids.push_back(id); }
  } sink{text.data(), {}, {}};
  segwalk::SegmentTextTokens(d, text.data(), n, encoding, sink);
  compare("SegmentTextTokens", nullptr, &sink.ends, &sink.ids);
  if (problem.empty() && !sink.inPlace) problem = "SegmentTextTokens: a token not where the last one ended";
  if (encoding != TextEncoding::kBytes) return problem;

  out.assign(1, 'x');  // a buffer too small to start with
  ends.assign(1, 99);
  ids.assign(1, 99);
  d.MaxMatchSegment(text.data(), n, out, &ends, &ids);
  compare("MaxMatchSegment", &out, &ends, &ids);
  if (std::strlen(text.c_str()) == n) {
    std::vector<char> plain;
    d.MaxMatchSegment(text.c_str(), plain);
    compare("MaxMatchSegment of a C string", &plain, nullptr, nullptr);
  }
  // The visitor sees each token where it stands in the text.
  struct Visitor : CPDAT::TokenVisitor {
    const char* text;
    std::vector<size_t> ends;
    std::vector<int32_t> ids;
    bool inPlace = true;
    void Token(const char* token, size_t length, int32_t id) override {
      inPlace = inPlace && token == text + (ends.empty() ? 0 : ends.back());
      ends.push_back(static_cast<size_t>(token - text) + length);
      ids.push_back(id);
    }
  } visitor;
  visitor.text = text.data();
  d.VisitTokens(text.data(), n, visitor);
  compare("VisitTokens", nullptr, &visitor.ends, &visitor.ids);
  if (problem.empty() && !visitor.inPlace) problem = "VisitTokens: a token not where the last one ended";
  return problem;
}

}  // namespace model
