#include <pybind11/pybind11.h>

#include "bindings.h"

PYBIND11_MODULE(_lexforge, m) {
  m.doc() =
      "Dictionaries and resources built by lexforge: double-array trie dictionaries\n"
      "(.pdat) with forward-maximum-match segmentation, word lists, unigram and\n"
      "part-of-speech tables, id maps, the GBK/UTF-8 word translator, string\n"
      "transformation dictionaries and term scanning (TermSiftAPI).\n\n"
      "Texts and words are str, encoded with the `encoding` argument (default\n"
      "'gbk', the resources' encoding), or bytes, used unchanged; results come\n"
      "back as the same type. A missing file raises FileNotFoundError (or the\n"
      "matching OSError), a file that is refused raises ValueError.";
  m.attr("__version__") = LEXFORGE_VERSION;
  pylex::RegisterDictionary(m);
  pylex::RegisterResources(m);
  pylex::RegisterConverters(m);
  pylex::RegisterTermSift(m);
  pylex::RegisterCorpusFiles(m);
  pylex::RegisterProbableCut(m);
}
