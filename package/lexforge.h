// Every resource class of liblexforge in one include: <lexforge/lexforge.h>.
#pragma once

#include "pdat.h"
#include "word_list.h"
#include "unigram.h"
#include "pos.h"
#include "id_maps.h"
#include "code_tran.h"
#include "str_tran.h"
#include "hanzi2pinyin.h"
