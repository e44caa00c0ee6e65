/*
 * Turns the argument vector into an Options value in one pass from left to right. Switches set a
 * bool, flags with a value are routed through ValueOf to the string that receives it, and the rest
 * are operands, the first of which becomes the command. A bad flag ends the pass at once with
 * error set and leaves command empty, so callers have to look at error first. Only the two
 * encoding names are checked here; the other values are kept as text.
 */
#include "options.h"

#include <cstdio>

namespace inspect {

namespace {

// Where the value of a flag that takes one goes ("--flag VALUE" or
// "--flag=VALUE"); null for any other argument.
std::string* ValueOf(Options& o, std::string& encodingName, std::string& targetName, const std::string& a) {
  const std::string flag = a.substr(0, a.find('='));
  // The short flags take their value only from the next argument: "-j=4" yields null here and ends
  // as an unknown option.
  if ((flag == "-s" || flag == "-o" || flag == "-j") && a.find('=') != std::string::npos) return nullptr;
  if (flag == "--separator" || flag == "-s") return &o.separator;
  if (flag == "--encoding") return &encodingName;
  if (flag == "--target-encoding") return &targetName;
  if (flag == "--terminal-encoding") return &o.terminalEncoding;
  if (flag == "--wordlist") return &o.wordList;
  if (flag == "--unigram") return &o.unigram;
  if (flag == "--pos") return &o.pos;
  if (flag == "--tag-names") return &o.tagNames;
  if (flag == "--output-dir" || flag == "-o") return &o.outputDir;
  if (flag == "--format") return &o.format;
  if (flag == "--jobs" || flag == "-j") return &o.jobs;
  return nullptr;
}

}  // namespace

Options ParseOptions(int argc, const char* const* argv) {
  Options o;
  std::string encodingName, targetName;
  std::vector<std::string> operands;
  bool flags = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // A lone "-" and an empty argument are operands, and after "--" so is a second "--".
    if (!flags || a.size() < 2 || a[0] != '-') {
      operands.push_back(a);
    } else if (a == "--") {
      flags = false;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--scrambled") {
      o.scrambled = true;
    } else if (a == "--all-tags") {
      o.allTags = true;
    } else if (std::string* value = ValueOf(o, encodingName, targetName, a)) {
      // The first '=' splits, so "--separator==" gives "=". Without one the next argument is the
      // value even when it begins with '-'.
      const size_t eq = a.find('=');
      if (eq != std::string::npos) {
        *value = a.substr(eq + 1);
      } else if (i + 1 >= argc) {
        o.error = a + " needs a value";
        return o;
      } else {
        *value = argv[++i];
      }
      // ValueOf returned an address, so comparing addresses tells which flag this was.
      if (value == &encodingName) o.encodingGiven = true;
      if (value == &encodingName && !ParseTextEncoding(encodingName, o.encoding)) {
        o.error = "unknown encoding " + encodingName + " (gbk, utf-8 or bytes)";
        return o;
      }
      if (value == &targetName) o.targetEncodingGiven = true;
      if (value == &targetName && !ParseTextEncoding(targetName, o.targetEncoding)) {
        o.error = "unknown encoding " + targetName + " (gbk, utf-8 or bytes)";
        return o;
      }
    } else {
      o.error = "unknown option " + a;
      return o;
    }
  }
  if (!operands.empty()) {
    o.command = operands.front();
    o.operands.assign(operands.begin() + 1, operands.end());
  }
  return o;
}

bool OperandCountFits(const Options& options, size_t min, size_t max, const char* synopsis) {
  const size_t n = options.operands.size();
  if (n >= min && n <= max) return true;
  std::fprintf(stderr, "usage: lexinspect %s\n", synopsis);
  return false;
}

}  // namespace inspect
