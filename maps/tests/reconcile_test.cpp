/*
 * Checks that ReconcileOrder returns positions into the pair list: within a run of equal sources,
 * the pairs whose target converts back to the source come first, and otherwise the order is kept.
 * Without a translator the positions come back unchanged.
 */
#include "reconcile.h"

#include <gtest/gtest.h>

#include "code_tran.h"
#include "fixtures.h"
#include "test_util.h"

namespace {

TEST(ReconcileOrderTest, GroupsPutBackConvertingTargetsFirst) {
  testutil::TempDir data;
  fixtures::ScopedDataDir env(data.path());
  testing::internal::CaptureStdout();
  fixtures::WriteTranslatorData(data.path(), {"u1", "u2", "u3"}, {"h1", "h2", "g1"});
  testing::internal::GetCapturedStdout();
  CCodeTran tran;
  // The expected orders rest on this conversion working, with u1, u2 and u3 turning into h1, h2
  // and g1.
  ASSERT_TRUE(tran.CanUtf8ToGbk());
  struct Case {
    const char* what;
    std::vector<StringPair> pairs;
    // In the five-pair case the last g1 pair forms its own group, because h1 pairs separate it
    // from the first two; it stays at position 4 although it converts back.
    std::vector<size_t> order;
  } cases[] = {
      {"single pair unchanged", {{"zz", "u1"}}, {0}},
      {"only the last converts back", {{"g1", "u1"}, {"g1", "u2"}, {"g1", "u3"}}, {2, 0, 1}},
      {"none converts back", {{"k", "u1"}, {"k", "u2"}}, {0, 1}},
      {"all convert back", {{"h1", "u1"}, {"h1", "u1"}}, {0, 1}},
      {"empty target matches empty source", {{"", "u1"}, {"", ""}, {"", "u2"}}, {1, 0, 2}},
      {"groups end where the source changes",
       {{"g1", "u1"}, {"g1", "u3"}, {"h1", "u2"}, {"h1", "u1"}, {"g1", "u3"}},
       {1, 0, 3, 2, 4}},
      {"empty", {}, {}},
  };
  for (auto& c : cases) {
    EXPECT_EQ(ReconcileOrder(c.pairs, &tran), c.order) << c.what;
    std::vector<size_t> identity(c.pairs.size());
    for (size_t i = 0; i < identity.size(); ++i) identity[i] = i;
    EXPECT_EQ(ReconcileOrder(c.pairs, nullptr), identity) << c.what;
  }
}

}  // namespace
