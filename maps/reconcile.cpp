/*
 * Walks the pair list once, group by group, and returns positions instead of moving pairs, so the
 * caller's list stays as it is.
 */
#include "reconcile.h"

#include <string>

#include "code_tran.h"

std::vector<size_t> ReconcileOrder(const std::vector<StringPair>& pairs, const CCodeTran* tran) {
  std::vector<size_t> order;
  order.reserve(pairs.size());
  const bool convert = tran && tran->CanUtf8ToGbk();
  std::vector<size_t> others;
  std::string back;
  for (size_t g = 0; g < pairs.size();) {
    size_t e = g + 1;
    while (e < pairs.size() && pairs[e].source == pairs[g].source) ++e;
    if (e - g == 1 || !convert) {
      for (size_t i = g; i < e; ++i) order.push_back(i);
    } else {
      // For a group at 4 to 6 whose targets at 4 and 6 convert back, order receives 4, 6 and then
      // 5.
      others.clear();
      for (size_t i = g; i < e; ++i) {
        tran->Utf8ToGbk(pairs[i].target.c_str(), back);
        (back == pairs[i].source ? order : others).push_back(i);
      }
      order.insert(order.end(), others.begin(), others.end());
    }
    g = e;
  }
  return order;
}
