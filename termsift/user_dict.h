// The user dictionary: terms with a class and a weight, kept in memory in
// byte order of the terms, read from and written to the dictionary text
// format and the binary file of a dictionary directory.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace termsift {

struct TermInfo {
  std::string cls = "user";
  double weight = 1.0;
};

struct TermEntry {
  std::string term;
  TermInfo info;
};

class CUserDict {
 public:
  virtual ~CUserDict() = default;

  // Entries of dictionary text bytes ("term[TAB class[TAB weight]]" lines),
  // in file order; lines that are not entries are left out.
  static std::vector<TermEntry> ParseText(const std::string& bytes);

  // Dictionary text of all entries, one "term TAB class TAB weight" line each.
  std::string ToText() const;

  // Binary form with the encoding number of the terms.
  std::string Serialize(int encoding) const;

  // Reads the binary form; false (and nothing changed) when the bytes do not
  // hold together.
  bool Deserialize(const std::string& bytes, int& encoding);

  // Adds or replaces an entry.
  void Put(const TermEntry& entry) { m_entries[entry.term] = entry.info; }
  // Removes a term; true when it was there.
  bool Remove(const std::string& term) { return m_entries.erase(term) > 0; }
  void Clear() { m_entries.clear(); }

  std::size_t Size() const { return m_entries.size(); }
  const std::map<std::string, TermInfo>& Entries() const { return m_entries; }

 private:
  std::map<std::string, TermInfo> m_entries;
};

}  // namespace termsift
