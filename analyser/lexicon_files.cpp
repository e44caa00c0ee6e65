/*
 * Loads a unigram or part-of-speech table and accepts it only when the ids it covers match the
 * dictionary in use. Both loaders run the same three steps in order, open, load and compare, and
 * the first to fail writes the message. The message doubles as the result: empty means the table
 * may be used.
 */
#include "lexicon_files.h"

#include <cstdio>

#include "pdat.h"
#include "pos.h"
#include "unigram.h"

namespace {

// Tried before Load so that a file that cannot be opened gets its own message, apart from one that
// opens but fails to load.
bool Opens(const std::string& path) {
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  if (!fp) return false;
  std::fclose(fp);
  return true;
}

// `highest`: the highest id the file covers.
std::string OtherDictionary(long long highest, const CPDAT& dict) {
  return "was built for another dictionary (it covers ids 0.." + std::to_string(highest) + ", the dictionary 0.." +
         std::to_string(dict.GetSize()) + ")";
}

}  // namespace

std::string UnigramMisfit(const CPDAT& dict, const CUnigram& unigram) {
  // Command 3 sizes the table by the dictionary's GetSize.
  if (unigram.GetMaxID() != dict.GetSize()) return OtherDictionary(unigram.GetMaxID(), dict);
  // The path takes the logarithm of this total, which is finite only above 0.
  if (unigram.GetTotalFreq() <= 0)
    return "has no total frequency above 0 (" + std::to_string(unigram.GetTotalFreq()) + ")";
  return "";
}

std::string PosMisfit(const CPDAT& dict, const CPOS& pos) {
  // Command 5 covers GetSize ids, one more when a word holds the last cell.
  const long long n = pos.GetIndexSize(), size = dict.GetSize();
  // n is a count, so the highest id is n - 1: with a size of 10, 10 or 11 ranges pass, and 12 are
  // reported as ids 0..11.
  if (n != size && n != size + 1) return OtherDictionary(n - 1, dict);
  return "";
}

bool LoadUnigramFor(const CPDAT& dict, const std::string& path, CUnigram& unigram, std::string& error) {
  if (!Opens(path)) error = "cannot open the unigram file " + path;
  else if (!unigram.Load(path.c_str())) error = "the unigram file " + path + " does not hold together";
  else if (!(error = UnigramMisfit(dict, unigram)).empty()) error = "the unigram file " + path + " " + error;
  // The misfit call assigns error even when the table fits, so text left from an earlier call does
  // not turn a success into a failure.
  return error.empty();
}

bool LoadPosFor(const CPDAT& dict, const std::string& path, CPOS& pos, std::string& error) {
  if (!Opens(path)) error = "cannot open the part-of-speech file " + path;
  else if (!pos.Load(path.c_str())) error = "the part-of-speech file " + path + " does not hold together";
  else if (!(error = PosMisfit(dict, pos)).empty()) error = "the part-of-speech file " + path + " " + error;
  return error.empty();
}
