// Command handlers of lexforge, one per command character group. Each
// returns true when its command did all it set out to do, false after it
// reported a failure; an output it could not complete is left as it was.
#pragma once

// Builds a .pdat dictionary from a word-list text file (command 1).
bool CmdBuildPDAT(const char* wordListFile, const char* pdatFile, const char* flag);
// Builds a .wordlist file from a word-list text file and a .pdat file (command 2).
bool CmdBuildWordList(const char* wordListFile, const char* wordListDataFile, const char* pdatFile,
                      const char* flag);
// Builds the unigram frequency table (command 3).
bool CmdBuildUnigram(const char* sourceText, const char* unigramFile, const char* pdatFile);
// Builds an id map between two dictionaries (command 4).
bool CmdBuildIDMap(const char* srcPdat, const char* srcWordList, const char* srcText, const char* tgtPdat,
                   const char* tgtWordList, const char* tgtText, const char* mapFile);
// Builds the part-of-speech dictionary (command 5).
bool CmdBuildPOS(const char* sourceText, const char* posFile, const char* pdatFile);
// Segments a text file against a dictionary (command 6).
bool CmdSegment(const char* pdatFile, const char* inputFile, const char* resultFile);
// Expands a GBK-to-UTF-8 map into reordered word pairs (command 7).
bool CmdReconcile(const char* outputFile, const char* mapFile, const char* srcWordList, const char* tgtWordList);
// Builds the hanzi/pinyin resources (command 8).
bool CmdBuildHanziPinyin(const char* textFile, const char* outputDir);
// Builds a string transformation dictionary and converts one test word (command 9).
bool CmdBuildStrTran(const char* pairFile, const char* locationPrefix);
