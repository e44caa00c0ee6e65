// How the words' encoding is judged, and when a chosen encoding is said not
// to fit them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "word_encoding.h"

namespace {

TEST(WordEncodingTest, DetectsUtf8OnlyWhenEveryWordIsWellFormed) {
  const std::string zhongguoGbk = "\xD6\xD0\xB9\xFA", zhongguoUtf8 = "中国";
  struct Case {
    std::vector<std::string> words;
    TextEncoding detected;
    bool mismatchGbk, mismatchUtf8;
  } cases[] = {
      {{}, TextEncoding::kUTF8, false, false},
      {{"abc", "x-y"}, TextEncoding::kUTF8, false, false},
      {{zhongguoUtf8, "人民", "ab"}, TextEncoding::kUTF8, true, false},
      {{zhongguoGbk, "ab"}, TextEncoding::kGBK, false, true},
      // One GBK word among UTF-8 ones: GBK, but most words still look UTF-8.
      {{zhongguoUtf8, "人民", zhongguoGbk}, TextEncoding::kGBK, true, false},
      // Ill-formed UTF-8: an overlong form, a surrogate, a cut sequence, a stray continuation.
      {{"\xC0\xAF"}, TextEncoding::kGBK, false, true},
      {{"\xED\xA0\x80"}, TextEncoding::kGBK, false, true},
      {{"\xE4\xB8"}, TextEncoding::kGBK, false, true},
      {{"a\x80"}, TextEncoding::kGBK, false, true},
      {{"😀"}, TextEncoding::kUTF8, true, false},
  };
  for (const Case& c : cases) {
    WordEncodingEvidence e;
    for (const std::string& w : c.words) e.Add(w.data(), w.size());
    std::string label;
    for (const std::string& w : c.words) label += w + " ";
    EXPECT_EQ(e.Detected(), c.detected) << label;
    EXPECT_EQ(!e.Mismatch(TextEncoding::kGBK).empty(), c.mismatchGbk) << label;
    EXPECT_EQ(!e.Mismatch(TextEncoding::kUTF8).empty(), c.mismatchUtf8) << label;
    EXPECT_EQ(e.Words(), static_cast<int64_t>(c.words.size()));
  }
}

}  // namespace
