// Segments a real text with a byte-mode dictionary twice, byte by byte (as
// command 6 does) and by whole characters of an encoding, and checks the
// character-aware walk: the tokens concatenate to the text and no token
// boundary falls inside a character. Prints both walks' figures and speeds
// (median of interleaved runs). Exit 1 when a check fails.
// Usage: check_char_segments gbk|utf-8 DICT.pdat TEXT [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "char_walks.h"
#include "pdat.h"
#include "read_all.h"
#include "text_encoding.h"

namespace {

struct Figures {
  size_t tokens = 0;
  size_t inside = 0;     // token boundaries inside a character
  size_t illFormed = 0;  // tokens that are not whole characters of the encoding
  bool joins = false;    // the tokens concatenate to the text
  double mbps = 0;
};

// Character starts of the whole text under the encoding.
std::vector<bool> CharacterStarts(TextEncoding e, const std::string& text) {
  std::vector<bool> start(text.size() + 1, false);
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t p = 0; p < text.size(); p += EncodedCharLength(e, t, p, text.size(), true)) start[p] = true;
  start[text.size()] = true;
  return start;
}

// A token is ill-formed when one of its characters, read on its own, is a
// single byte 0x80 or above (a lone lead or trail byte).
bool IllFormed(TextEncoding e, const std::string& text, size_t from, size_t to) {
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t p = from; p < to;) {
    const size_t len = EncodedCharLength(e, t, p, to, true);
    if (len == 1 && t[p] >= 0x80) return true;
    p += len;
  }
  return false;
}

Figures Check(const CPDAT& d, TextEncoding walk, TextEncoding e, const std::string& text,
              const std::vector<bool>& starts) {
  std::vector<char> out;
  std::vector<size_t> ends;
  MaxMatchSegmentEncoded(d, walk, text.data(), text.size(), out, &ends);
  Figures f;
  f.tokens = ends.size();
  std::string joined;
  joined.reserve(text.size());
  size_t prev = 0, w = 0;
  bool outputHolds = true;
  for (size_t end : ends) {
    joined.append(text, prev, end - prev);
    // The output is each token followed by a tab.
    if (out.size() < w + (end - prev) + 1 || text.compare(prev, end - prev, out.data() + w, end - prev) != 0 ||
        out[w + (end - prev)] != '\t')
      outputHolds = false;
    w += end - prev + 1;
    if (!starts[end]) ++f.inside;
    if (IllFormed(e, text, prev, end)) ++f.illFormed;
    prev = end;
  }
  f.joins = outputHolds && joined == text;
  return f;
}

double SecondsOf(const CPDAT& d, TextEncoding walk, const std::string& text, std::vector<char>& out) {
  const auto t0 = std::chrono::steady_clock::now();
  MaxMatchSegmentEncoded(d, walk, text.data(), text.size(), out);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  TextEncoding e;
  if ((argc != 4 && argc != 5) || !ParseTextEncoding(argv[1], e) || e == TextEncoding::kBytes) {
    std::fprintf(stderr, "usage: check_char_segments gbk|utf-8 DICT.pdat TEXT [RUNS]\n");
    return 2;
  }
  CPDAT d(CPDAT::kByte);
  if (!d.Load(argv[2])) {
    std::fprintf(stderr, "cannot load %s\n", argv[2]);
    return 2;
  }
  std::string text = ReadAll(argv[3]);
  text.resize(std::find(text.begin(), text.end(), '\0') - text.begin());  // as command 6 reads it
  const int runs = argc == 5 ? std::max(1, std::atoi(argv[4])) : 5;

  const std::vector<bool> starts = CharacterStarts(e, text);
  Figures bytes = Check(d, TextEncoding::kBytes, e, text, starts);
  Figures chars = Check(d, e, e, text, starts);
  std::vector<double> tb, tc;
  std::vector<char> out;
  for (int r = 0; r < runs; ++r) {
    tb.push_back(SecondsOf(d, TextEncoding::kBytes, text, out));
    tc.push_back(SecondsOf(d, e, text, out));
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double mb = static_cast<double>(text.size()) / 1e6;
  bytes.mbps = mb / median(tb);
  chars.mbps = mb / median(tc);

  std::printf("text: %s, %zu bytes, %s\n", argv[3], text.size(), TextEncodingName(e));
  std::printf("| walk | tokens | boundaries inside a character | tokens with a lone byte >= 0x80 | tokens join to the text | MB/s |\n");
  std::printf("|---|---:|---:|---:|---|---:|\n");
  for (const auto& row : {std::make_pair("bytes (command 6)", bytes), std::make_pair(TextEncodingName(e), chars)})
    std::printf("| %s | %zu | %zu (%.2f%%) | %zu | %s | %.1f |\n", row.first, row.second.tokens, row.second.inside,
                row.second.tokens ? 100.0 * static_cast<double>(row.second.inside) / row.second.tokens : 0.0,
                row.second.illFormed, row.second.joins ? "yes" : "NO", row.second.mbps);
  std::printf("character walk / byte walk speed: %.2f (median of %d interleaved runs)\n", chars.mbps / bytes.mbps,
              runs);
  const bool ok = chars.joins && bytes.joins && chars.inside == 0;
  std::printf("%s\n", ok ? "ok: no boundary inside a character, tokens join to the text"
                         : "FAILED: see the character walk's row");
  return ok ? 0 : 1;
}
