// The order in which command 7 writes the word pairs of a GBK-to-UTF-8 map.
#pragma once

#include <cstddef>
#include <vector>

#include "string_pair.h"

class CCodeTran;

// Positions of `pairs` in writing order. Pairs are taken in groups of
// consecutive equal source strings; in a group of two or more, the members
// whose target converts back (Utf8ToGbk) to the source string come first,
// then the others, each part in group order. Without a translator that can
// convert UTF-8 to GBK (null or incompletely loaded) the order is unchanged.
std::vector<size_t> ReconcileOrder(const std::vector<StringPair>& pairs, const CCodeTran* tran);
