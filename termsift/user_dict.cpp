/*
 * Converts the dictionary between its in-memory map and two stored forms, tab-separated text and
 * little-endian binary. Both writers walk the map, so their output follows the byte order of the
 * terms, and Deserialize relies on that order when it checks the binary form. ParseText touches no
 * dictionary: it returns a list that may hold a term twice, and putting the entries in order lets
 * the later one win.
 */
#include "user_dict.h"

#include <cmath>
#include <cstring>

#include "text_format.h"

namespace termsift {

namespace {

const char kMagic[4] = {'T', 'S', 'D', '1'};

void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutF64(std::string& out, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// Reads little-endian fields, refusing to go past the end.
class CByteReader {
 public:
  explicit CByteReader(const std::string& bytes) : m_bytes(bytes) {}
  bool U32(std::uint32_t& v) {
    // m_pos stays at or below the size, so the subtraction cannot wrap, and a refused read leaves
    // the position unchanged.
    if (m_bytes.size() - m_pos < 4) return false;
    v = 0;
    // Without the step through unsigned char, a byte such as 0x80 would be sign-extended where
    // char is signed and set the higher bits too.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(m_bytes[m_pos + i])) << (8 * i);
    m_pos += 4;
    return true;
  }
  bool F64(double& v) {
    if (m_bytes.size() - m_pos < 8) return false;
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(m_bytes[m_pos + i])) << (8 * i);
    std::memcpy(&v, &bits, sizeof v);
    m_pos += 8;
    return true;
  }
  bool Bytes(std::uint32_t n, std::string& s) {
    if (m_bytes.size() - m_pos < n) return false;
    s.assign(m_bytes, m_pos, n);
    m_pos += n;
    return true;
  }
  bool AtEnd() const { return m_pos == m_bytes.size(); }

 private:
  const std::string& m_bytes;
  std::size_t m_pos = 0;
};

bool FieldIsClean(const std::string& s) { return s.find_first_of("\t\n") == std::string::npos; }

}  // namespace

std::vector<TermEntry> CUserDict::ParseText(const std::string& bytes) {
  std::vector<TermEntry> entries;
  for (const std::string& line : SplitLines(bytes, true)) {
    std::vector<std::string> f = SplitTabs(line);
    TermEntry e;
    e.term = f[0];
    if (e.term.empty()) continue;
    // An absent or empty column keeps its default: "gold TAB TAB 2.5" has class user and weight
    // 2.5. A weight that is no number drops the whole line.
    if (f.size() > 1 && !f[1].empty()) e.info.cls = f[1];
    if (f.size() > 2 && !f[2].empty() && !ParseNumber(f[2], e.info.weight)) continue;
    entries.push_back(std::move(e));
  }
  return entries;
}

std::string CUserDict::ToText() const {
  std::string out;
  for (const auto& [term, info] : m_entries) out += term + '\t' + info.cls + '\t' + FormatNumber(info.weight) + '\n';
  return out;
}

// After the 12-byte header each entry is length, term, length, class, weight: "ab" with class
// "user" takes 4+2+4+4+8 = 22 bytes.
std::string CUserDict::Serialize(int encoding) const {
  std::string out(kMagic, sizeof kMagic);
  PutU32(out, static_cast<std::uint32_t>(encoding));
  PutU32(out, static_cast<std::uint32_t>(m_entries.size()));
  for (const auto& [term, info] : m_entries) {
    PutU32(out, static_cast<std::uint32_t>(term.size()));
    out += term;
    PutU32(out, static_cast<std::uint32_t>(info.cls.size()));
    out += info.cls;
    PutF64(out, info.weight);
  }
  return out;
}

bool CUserDict::Deserialize(const std::string& bytes, int& encoding) {
  if (bytes.size() < 12 || bytes.compare(0, 4, kMagic, 4) != 0) return false;
  CByteReader in(bytes);
  std::string magic;
  std::uint32_t enc, count;
  if (!in.Bytes(4, magic) || !in.U32(enc) || !in.U32(count) || enc > 3) return false;
  std::map<std::string, TermInfo> entries;
  std::string previous;
  // Nothing is reserved from count, so a count larger than the data just ends at the first refused
  // read.
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t len;
    TermEntry e;
    if (!in.U32(len) || len == 0 || !in.Bytes(len, e.term)) return false;
    if (!in.U32(len) || len == 0 || !in.Bytes(len, e.info.cls)) return false;
    if (!in.F64(e.info.weight) || !std::isfinite(e.info.weight)) return false;
    // Written in strictly ascending order; anything else is not our file.
    if (i > 0 && !(previous < e.term)) return false;
    // back() needs the zero-length check above. A TAB or LF in a field would add a column or line
    // to ToText's output.
    if (!FieldIsClean(e.term) || !FieldIsClean(e.info.cls) || e.term.back() == '\r') return false;
    previous = e.term;
    entries.emplace_hint(entries.end(), e.term, e.info);
  }
  if (!in.AtEnd()) return false;
  // Replaced only after the last check, so a refusal leaves both the entries and `encoding` as
  // they were.
  m_entries = std::move(entries);
  encoding = static_cast<int>(enc);
  return true;
}

}  // namespace termsift
