/*
 * Defines the entry point of the extension module, which sets its docstring and version and then
 * passes the one module object to each Register function in turn.
 */
#include <pybind11/pybind11.h>

#include "bindings.h"

PYBIND11_MODULE(_lexforge, m) {
  m.doc() =
      "Dictionaries and resources built by lexforge: double-array trie dictionaries\n"
      "(.pdat) with forward-maximum-match segmentation, word lists, unigram and\n"
      "part-of-speech tables, id maps, the GBK/UTF-8 word translator, string\n"
      "transformation dictionaries and term scanning (TermSiftAPI).\n\n"
      "Texts and words are str or bytes, bytes used unchanged. A Dictionary knows\n"
      "the encoding of its words (detected from them unless given) and encodes\n"
      "str with it; the other resources take encoding= (default 'gbk', the\n"
      "resources' encoding). Results come back as the type given. A missing\n"
      "file raises FileNotFoundError (or the matching OSError), a file that is\n"
      "refused raises ValueError.";
  m.attr("__version__") = LEXFORGE_VERSION;
  pylex::RegisterDictionary(m);
  pylex::RegisterResources(m);
  pylex::RegisterConverters(m);
  pylex::RegisterTermSift(m);
  pylex::RegisterCorpusFiles(m);
  // Has to follow the registration of Dictionary, Unigram and PartOfSpeech: it reads all three
  // from the module and adds cut and cut_tagged to Dictionary.
  pylex::RegisterProbableCut(m);
}
