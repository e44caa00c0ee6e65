#include "dict_encoding.h"

#include "dict_words.h"

TextEncoding DetectDictEncoding(const CPDAT& dict, WordEncodingEvidence* evidence) {
  WordEncodingEvidence local;
  WordEncodingEvidence& e = evidence ? *evidence : local;
  const DictWords words(dict);
  for (const WordCell& w : words.Words()) {
    const std::string word = words.WordAt(w.cell);
    e.Add(word.data(), word.size());
    // One word that is not UTF-8 settles it when nobody wants the counts.
    if (!evidence && e.Detected() == TextEncoding::kGBK) break;
  }
  return e.Detected();
}

