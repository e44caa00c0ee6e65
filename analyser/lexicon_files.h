// The unigram and part-of-speech files an analysis loads beside its
// dictionary, refused with a reason when they are damaged or belong to
// another dictionary (their tables are sized by the dictionary they were
// built for).
#pragma once

#include <string>

class CPDAT;
class CPOS;
class CUnigram;

// Loads `path` into `unigram` for `dict`. False, with `error` set, when the
// file cannot be opened, does not hold together (truncated, no unigram
// file), covers other ids than the dictionary's, or has no total above 0.
bool LoadUnigramFor(const CPDAT& dict, const std::string& path, CUnigram& unigram, std::string& error);

// Loads `path` into `pos` for `dict`; as LoadUnigramFor.
bool LoadPosFor(const CPDAT& dict, const std::string& path, CPOS& pos, std::string& error);

// Why a loaded table does not fit `dict` ("" when it does).
std::string UnigramMisfit(const CPDAT& dict, const CUnigram& unigram);
std::string PosMisfit(const CPDAT& dict, const CPOS& pos);
