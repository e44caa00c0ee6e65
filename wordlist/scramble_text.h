// The text that a scrambled .wordlist string block is combined with: byte k
// of the block is xor-ed with byte k mod 136 of the text. It is a built-in
// constant, not a secret; LEXFORGE_SCRAMBLE_FILE may name a file that holds
// another one. Files scrambled with one text read back only with the same.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t kScrambleTextSize = 136;

// The built-in text: 136 GBK bytes, none of them zero.
extern const char kBuiltInScrambleText[kScrambleTextSize + 1];

// Name of the environment variable that replaces the built-in text.
extern const char kScrambleFileVariable[];

// The scramble text in force: the file named by LEXFORGE_SCRAMBLE_FILE when
// the variable is set and not empty, else the built-in text. False, with a
// one-line reason in `error`, when the named file cannot be read or does not
// hold exactly 136 bytes without a zero byte; `text` is then untouched.
bool GetScrambleText(std::string& text, std::string& error);

// Xor-s `n` bytes at `data` with the text, the first byte being byte `start`
// of the block. Applying it twice restores the bytes.
void ScrambleBytes(char* data, size_t n, size_t start, const std::string& text);
