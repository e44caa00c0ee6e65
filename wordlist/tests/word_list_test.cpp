#include <gtest/gtest.h>

#include "word_list.h"

TEST(WordListTest, Placeholder) {
  CWordList list(false, nullptr);
  EXPECT_STREQ(list.GetWord(0), "");
}
