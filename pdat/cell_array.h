// The cells of a CPDAT: sized without a fill, since a file read or the
// layout writes every one of them right after (uninit_allocator.h).
#pragma once

#include <vector>

#include "pdat.h"
#include "uninit_allocator.h"

class PDATCellArray : public std::vector<PDATCell, UninitAllocator<PDATCell>> {};
