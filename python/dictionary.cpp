// Dictionary: a CPDAT with its lookups and segmentation.
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "bindings.h"
#include "char_walks.h"
#include "dict_encoding.h"
#include "dict_words.h"
#include "pdat.h"
#include "str_tokens.h"
#include "text_arg.h"
#include "text_encoding.h"
#include "word_encoding.h"

namespace pylex {

namespace {

// The name Python's codecs give an encoding ("cp936" -> "gbk"); LookupError
// for one it does not know.
std::string CodecName(const std::string& encoding) {
  // The canonical spelling lets WalkOf compare exact strings: "UTF8" and "utf_8" both arrive there
  // as "utf-8". Needs the GIL.
  return py::module_::import("codecs").attr("lookup")(encoding).attr("name").cast<std::string>();
}

// The character walk of a codec name: whole characters for the GBK family
// and UTF-8, bytes for any other.
TextEncoding WalkOf(const std::string& codec) {
  // The names are matched exactly, so "gb18030" falls through to the byte walk, and
  // characters=True is refused for it.
  if (codec == "gbk" || codec == "gb2312") return TextEncoding::kGBK;
  if (codec == "utf-8") return TextEncoding::kUTF8;
  return TextEncoding::kBytes;
}

// None counts as auto. The type test comes before the cast, so an argument that is no str answers
// false here instead of failing in the comparison.
bool IsAuto(const py::object& encoding) {
  return encoding.is_none() || (py::isinstance<py::str>(encoding) && encoding.cast<std::string>() == "auto");
}

// Warns (UserWarning) that the words do not look like `codec`.
void WarnMismatch(const WordEncodingEvidence& evidence, const std::string& codec) {
  const TextEncoding walk = WalkOf(codec);
  // A codec read byte by byte has no character structure to check the words against, so there is
  // nothing to warn about.
  if (walk == TextEncoding::kBytes) return;
  const std::string why = evidence.Mismatch(walk);
  if (why.empty()) return;
  const std::string other = walk == TextEncoding::kGBK ? "utf-8" : "gbk";
  const std::string text = "lexforge.Dictionary built with encoding='" + codec + "': " + why + " (encoding='" + other +
                           "' or 'auto' reads them so)";
  // A negative result means the warning filters turned the warning into an exception. It is
  // already set in Python and has to be thrown on, so a caller may not get past this line.
  if (PyErr_WarnEx(PyExc_UserWarning, text.c_str(), 1) < 0) throw py::error_already_set();
}

// Token ends that a memoryview reads in place (format 'Q', read-only), in
// memory mapped for the most a text can have (one token per byte) and cut
// to what was written. Only the pages written are ever faulted in, and in
// huge pages where the system gives them: a fresh 100 MB of ends costs
// tens of faults instead of tens of thousands.
class SegmentEnds {
 public:
  // For an empty text nothing is mapped, since mmap refuses a length of zero; data_ stays null and
  // the size stays 0.
  explicit SegmentEnds(size_t most) {
    if (most == 0) return;
    size_t bytes = RoundUp(most * sizeof(uint64_t));
    // Eight bytes are mapped per byte of text, so a 100 MB text maps 800 MB. MAP_NORESERVE asks
    // the system not to set swap aside for all of it.
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    madvise(p, bytes, MADV_HUGEPAGE);  // a hint: refused, nothing changes
    data_ = static_cast<uint64_t*>(p);
    mapped_ = bytes;
  }
  ~SegmentEnds() {
    // mapped_ is what Cut left, so pages already given back are not unmapped a second time.
    if (data_) munmap(data_, mapped_);
  }
  // A copy would unmap the same pages twice. With copying deleted there is no implicit move
  // either, so the object is passed around by unique_ptr.
  SegmentEnds(const SegmentEnds&) = delete;
  SegmentEnds& operator=(const SegmentEnds&) = delete;

  uint64_t* data() { return data_; }
  size_t size() const { return count_; }
  // Keeps the first `count` ends and gives the pages behind them back.
  void Cut(size_t count) {
    count_ = count;
    // At least one page is kept even for a count of 0, so data_ still points at a live mapping.
    // With 4096-byte pages, 600 ends need 4800 bytes and 8192 are kept.
    const size_t keep = RoundUp(std::max<size_t>(count, 1) * sizeof(uint64_t));
    // mapped_ shrinks only when munmap succeeded; otherwise the destructor still releases the
    // whole range.
    if (data_ && keep < mapped_ && munmap(reinterpret_cast<char*>(data_) + keep, mapped_ - keep) == 0) mapped_ = keep;
  }

 private:
  // Rounds up to whole pages: with 4096-byte pages 4096 stays 4096 and 4097 becomes 8192. Cut
  // relies on this, because munmap takes only an address on a page boundary.
  static size_t RoundUp(size_t bytes) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
  }
  uint64_t* data_ = nullptr;
  // Bytes still mapped at data_, always a whole number of pages; 0 when nothing is mapped.
  size_t mapped_ = 0;
  // Number of ends the view shows; 0 until Cut is called, so Cut has to run before the object is
  // handed to Python.
  size_t count_ = 0;
};

// Owns one CPDAT, which the static factories load or build completely before wrapping it. After
// construction the class itself assigns only encoding_ and ready_, both through the one-time
// detection in Encoding(). Queries share a pattern: settle the codec, turn the argument into
// bytes, search, and give back pieces of the caller's text in the type it came in.
class Dictionary {
 public:
  // `codec`: the dictionary's text encoding; empty: detected from its words
  // when first needed.
  Dictionary(std::unique_ptr<CPDAT> dict, std::string codec) : dict_(std::move(dict)), encoding_(std::move(codec)) {
    // Recorded now, because encoding_ is filled in by the detection and its emptiness later tells
    // nothing.
    detected_ = encoding_.empty();
    if (!detected_) ready_.store(true);
  }
  const CPDAT& dict() const { return *dict_; }

  // The dictionary's text encoding (a codec name), detected on first use.
  const std::string& Encoding() const {
    // The acquire pairs with the release store below: a thread that sees ready_ as true also sees
    // the finished encoding_ and may read it without a lock.
    if (!ready_.load(std::memory_order_acquire)) {
      // Detection reads the dictionary's words, so other Python threads may run meanwhile; a
      // thread that waits in call_once does not hold the GIL either.
      py::gil_scoped_release release;
      // If the detection throws, call_once does not count as done and ready_ stays false, so the
      // next caller tries again.
      std::call_once(once_, [this] {
        encoding_ = TextEncodingName(DetectDictEncoding(*dict_));
        ready_.store(true, std::memory_order_release);
      });
    }
    // The reference stays good as long as the dictionary does, since encoding_ is not written
    // again once it is ready.
    return encoding_;
  }
  // Tells where the encoding comes from, not whether it is known yet: true even before the
  // detection has run.
  bool Detected() const { return detected_; }

  static std::unique_ptr<Dictionary> Load(const py::object& path, const py::object& encoding) {
    // Settled before the file is touched, so an unknown encoding raises LookupError whatever the
    // path. An empty codec leaves the detection to the first use.
    const std::string codec = IsAuto(encoding) ? std::string() : CodecName(encoding.cast<std::string>());
    const std::string p = PathBytes(path);
    RequireReadable(p);
    auto dict = std::make_unique<CPDAT>(CPDAT::kByte);
    bool ok;
    {
      py::gil_scoped_release release;
      ok = dict->Load(p.c_str());
    }
    // The block above has ended, so the GIL is held again, as raising a Python error requires.
    if (!ok) Refused(p, "dictionary (.pdat)");
    return std::make_unique<Dictionary>(std::move(dict), codec);
  }

  // str words are encoded with `encoding`, or GBK (the resources' encoding)
  // under auto; a list of bytes words alone is judged by its bytes.
  static std::unique_ptr<Dictionary> Build(const py::iterable& words, int32_t mode, const py::object& encoding) {
    CheckMode(mode);
    const bool automatic = IsAuto(encoding);
    // Under auto the words have to be encoded before there is any evidence to judge, so str words
    // start out as the default encoding.
    std::string codec = automatic ? std::string(kDefaultEncoding) : CodecName(encoding.cast<std::string>());
    std::vector<std::string> list;
    bool anyStr = false;
    // The words are copied out of Python here, with the GIL held, so that the build below can run
    // without it.
    for (const py::handle& w : words) {
      anyStr = anyStr || IsStr(w);
      list.push_back(TextBytes(w, codec.c_str()));
      if (list.back().empty()) throw py::value_error("an empty word");
      // AddWord takes a C string, which a zero byte would silently cut short.
      RequireNoZero(list.back(), "a word");
    }
    WordEncodingEvidence evidence;
    for (const std::string& w : list) evidence.Add(w.data(), w.size());
    // Only a list of bytes words says something about its encoding: str words were just encoded
    // with codec and match it by construction. For the same reason the warning is skipped as soon
    // as one word is a str.
    if (automatic && !anyStr) codec = TextEncodingName(evidence.Detected());
    else if (!automatic && !anyStr) WarnMismatch(evidence, codec);
    auto dict = std::make_unique<CPDAT>(mode);
    {
      py::gil_scoped_release release;
      dict->ResetBuild();
      // The count is read before each addition and serves as the new word's id: building from "a",
      // "b" passes 0, then 1.
      for (const std::string& w : list) dict->AddWord(w.c_str(), dict->GetWordCount());
      dict->Build();
    }
    return std::make_unique<Dictionary>(std::move(dict), codec);
  }

  // progress: False (nothing), True (lexforge 1's lines on standard output)
  // or a callable given (count, word bytes) every 100 distinct words.
  static std::unique_ptr<Dictionary> FromWordList(const py::object& path, int32_t mode, const py::object& encoding,
                                                  const py::object& progress) {
    CheckMode(mode);
    const std::string codec = IsAuto(encoding) ? std::string() : CodecName(encoding.cast<std::string>());
    const std::string p = PathBytes(path);
    RequireReadable(p);
    auto dict = std::make_unique<CPDAT>(mode);
    bool failed = false;  // the callable raised: it is not called again
    py::object error;
    if (PyCallable_Check(progress.ptr())) {
      // The import runs without the GIL, so the callback takes it back for each call into Python.
      // It captures this frame's variables by reference.
      dict->SetImportProgress([&](int32_t count, const char* word, size_t length) {
        // Tested before the GIL is taken: after a failure the import runs on to its end and the
        // remaining calls cost next to nothing.
        if (failed) return;
        py::gil_scoped_acquire acquire;
        try {
          progress(count, py::bytes(word, length));
        } catch (py::error_already_set& e) {
          // The exception is kept instead of passing through the importer. Its value is stored
          // while the GIL is still held, as changing a reference count requires.
          failed = true;
          error = py::reinterpret_borrow<py::object>(e.value());
        }
      });
    } else if (!py::isinstance<py::bool_>(progress)) {
      // None lands here too: it is neither callable nor a bool.
      throw py::type_error("progress must be True, False or a callable");
    } else if (!progress.cast<bool>()) {
      // An empty callback takes the place of the importer's own progress lines; for True no
      // callback is set and those lines appear.
      dict->SetImportProgress([](int32_t, const char*, size_t) {});
    }
    int32_t count;
    WordEncodingEvidence evidence;
    {
      py::gil_scoped_release release;
      count = dict->ImportWordList(p.c_str(), nullptr);
      dict->SetImportProgress(nullptr);  // it refers to this frame
      // Run for the evidence alone, its result being dropped: the encoding was named and is only
      // checked for the warning below. Under auto the detection is left to Encoding().
      if (count != 0 && !codec.empty()) DetectDictEncoding(*dict, &evidence);
    }
    // Comes before the test of count, so the callable's own error is reported even when the file
    // yields no word. The same exception object is raised again under its own type.
    if (failed) {
      PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
      throw py::error_already_set();
    }
    if (count == 0) Refused(p, "word list (it yields no word)");
    // With warnings turned into errors this throws, and no dictionary is returned.
    if (!codec.empty()) WarnMismatch(evidence, codec);
    return std::make_unique<Dictionary>(std::move(dict), codec);
  }

  void Save(const py::object& path) const {
    const std::string p = PathBytes(path);
    bool ok;
    {
      py::gil_scoped_release release;
      // Cleared so that a value left by some earlier call is not taken for the reason of this
      // failure.
      errno = 0;
      ok = dict_->Save(p.c_str());
    }
    if (!ok) NotWritten(p);
  }

  // The codec of a call: its encoding argument, else the dictionary's.
  std::string CodecOf(const py::object& encoding) const {
    // None means auto here as well. The dictionary's own encoding may be detected at this point,
    // even when the text of the call is bytes.
    return IsAuto(encoding) ? Encoding() : CodecName(encoding.cast<std::string>());
  }

  py::object Lookup(const py::handle& word, const py::object& encoding, const char* errors) const {
    // The temporary codec string lives to the end of the full expression, so its c_str() is good
    // for the whole call of TextBytes.
    const std::string w = TextBytes(word, CodecOf(encoding).c_str(), errors);
    const int32_t id = dict_->SearchN(w.data(), static_cast<uint32_t>(w.size()));
    // 0 is a valid id, so only a negative one means not found. Both branches are made py::object
    // because the conditional needs one common type.
    return id >= 0 ? py::object(py::int_(id)) : py::object(py::none());
  }

  py::object Longest(const py::handle& text, const py::object& encoding, const char* errors) const {
    const std::string codec = CodecOf(encoding);
    const std::string t = TextBytes(text, codec.c_str(), errors);
    int32_t id = -1;
    // MatchLongest is given no length, so a zero byte ends the text for it.
    const int32_t n = dict_->MatchLongest(t.c_str(), &id, nullptr);
    if (n <= 0 || id < 0) return py::none();
    // The word returned is cut from the caller's text, n bytes long, not read back from the
    // dictionary.
    return py::make_tuple(Result(t.data(), static_cast<size_t>(n), IsStr(text), codec.c_str()), id);
  }

  py::list Prefixes(const py::handle& text, const py::object& encoding, const char* errors) const {
    const std::string codec = CodecOf(encoding);
    std::string t = TextBytes(text, codec.c_str(), errors);
    // Ends the text at its first zero byte, as in Longest: "ab\0c" becomes "ab". Without one, find
    // gives npos, the largest size_t, and min keeps the full length.
    t.resize(std::min(t.size(), t.find('\0')));
    py::list found;
    for (const auto& prefix : dict_->CommonPrefixes(t.data(), t.size()))
      found.append(py::make_tuple(Result(t.data(), prefix.first, IsStr(text), codec.c_str()), prefix.second));
    return found;
  }

  // A str text is read by whole characters of its encoding unless asked
  // otherwise; bytes keep the tokens of lexforge command 6.
  py::list Segment(const py::handle& text, const py::object& encoding, const py::object& characters,
                   const char* errors) const {
    // The codec has to be known before the text is encoded, since characters can decide it.
    const auto [codec, walk] = Walk(encoding, characters, IsStr(text));
    const std::string t = TextBytes(text, codec.c_str(), errors);
    std::vector<size_t> ends;
    {
      py::gil_scoped_release release;
      // The segmenter also fills this buffer, but only the ends are used: the tokens are cut from
      // t.
      std::vector<char> out;
      MaxMatchSegmentEncoded(*dict_, walk, t.data(), t.size(), out, &ends);
    }
    if (IsStr(text)) return StrTokens(t, ends, codec.c_str());
    py::list tokens(ends.size());
    size_t from = 0;
    // The step moves both variables: from takes the end of this token, then k advances. Ends 2, 3,
    // 6 give the ranges 0-2, 2-3 and 3-6. PyList_SET_ITEM takes over the reference, hence
    // release(), and fills the slots that py::list(size) left null.
    for (size_t k = 0; k < ends.size(); from = ends[k++])
      PyList_SET_ITEM(tokens.ptr(), static_cast<Py_ssize_t>(k),
                      Result(t.data() + from, ends[k] - from, false, codec.c_str()).release().ptr());
    return tokens;
  }

  // The text position behind each token, as one buffer of unsigned 64-bit
  // integers: no Python object per token. The ends are written once, into
  // memory the returned view keeps alive.
  py::object SegmentOffsets(const py::handle& text, const py::object& characters) const {
    if (IsStr(text)) throw py::type_error("segment_offsets takes bytes: its offsets count bytes");
    // CodecOf runs whatever characters is, so the first call may detect the encoding; the codec
    // itself matters only for characters=True.
    const TextEncoding walk = WalkEncoding(characters, CodecOf(py::none()), false);
    // bytes cannot change while the GIL is released: walked in place; a
    // bytearray may, so it is copied.
    std::string copy;
    const char* data;
    size_t n;
    if (PyBytes_Check(text.ptr())) {
      data = PyBytes_AS_STRING(text.ptr());
      n = static_cast<size_t>(PyBytes_GET_SIZE(text.ptr()));
    } else {
      // The encoding passed plays no part, because a str was refused above.
      copy = TextBytes(text, kDefaultEncoding);
      data = copy.data();
      n = copy.size();
    }
    // Keeps the byte count n * 8 that SegmentEnds computes from wrapping around to a small
    // mapping.
    if (n > SIZE_MAX / sizeof(uint64_t)) throw std::bad_alloc();
    auto ends = std::make_unique<SegmentEnds>(n);
    {
      py::gil_scoped_release release;
      size_t count = 0;
      SegmentEndsEncoded(*dict_, walk, data, n, ends->data(), count);
      // Done while the GIL is still released, since giving back a long mapping can take time.
      ends->Cut(count);
    }
    // The cast hands ownership to a Python _SegmentEnds object; the memoryview holds a reference
    // to it, and the mapping goes when the last view does.
    return py::memoryview(py::cast(std::move(ends)));
  }

  // The codec and the walk of a segmentation: characters='utf-8' without an
  // encoding says how to encode a str too.
  TextWalk Walk(const py::object& encoding, const py::object& characters, bool str) const {
    const bool named = py::isinstance<py::str>(characters) && characters.cast<std::string>() != "bytes";
    // An encoding that is given wins. With encoding 'auto', characters='utf-8' encodes a str as
    // UTF-8 even for a gbk dictionary, while "bytes" names no codec and leaves the dictionary's.
    std::string codec = IsAuto(encoding) && named ? CodecName(characters.cast<std::string>()) : CodecOf(encoding);
    // Worked out before codec is moved into the result below.
    const TextEncoding walk = WalkEncoding(characters, codec, str);
    return {std::move(codec), walk};
  }

  // (id, word) by id, rebuilt from the cells; modes 0 and 2 give the forms
  // the dictionary stores (small letters, ASCII forms). encoding None: bytes.
  py::list Words(const py::object& encoding) const {
    // Here None asks for bytes, whereas CodecOf would read it as auto, so it is tested first.
    const bool asStr = !encoding.is_none();
    const std::string enc = !asStr ? std::string() : CodecOf(encoding);
    // Gathered as C++ strings without the GIL; the Python objects are made afterwards, with it.
    std::vector<std::pair<int32_t, std::string>> words;
    {
      py::gil_scoped_release release;
      DictWords walk(*dict_);
      words.reserve(walk.Words().size());
      for (const WordCell& w : walk.Words()) words.emplace_back(w.id, walk.WordAt(w.cell));
    }
    py::list out;
    for (const auto& w : words) out.append(py::make_tuple(w.first, Result(w.second, asStr, enc.c_str())));
    return out;
  }

 private:
  // characters: None (whole characters of the encoding for a str text when
  // it and the mode allow, bytes for a bytes text), False or "bytes" (every
  // byte a character), "gbk", "utf-8", or True (the encoding's characters).
  TextEncoding WalkEncoding(const py::object& characters, const std::string& codec, bool str) const {
    TextEncoding walk = TextEncoding::kBytes;
    if (characters.is_none()) {
      walk = str ? WalkOf(codec) : TextEncoding::kBytes;
      // The default falls back to bytes quietly when the dictionary cannot be walked by
      // characters; an explicit request for characters raises at the end of this method instead.
      return CanSegmentEncoded(*dict_, walk) ? walk : TextEncoding::kBytes;
    }
    if (py::isinstance<py::bool_>(characters)) {
      // True assigns walk inside the condition and is refused if the codec has only the byte walk;
      // False skips the assignment and keeps kBytes.
      if (characters.cast<bool>() && (walk = WalkOf(codec)) == TextEncoding::kBytes)
        throw py::value_error("characters=True reads gbk or utf-8 characters, not " + codec);
    } else if (!py::isinstance<py::str>(characters) || !ParseTextEncoding(characters.cast<std::string>(), walk)) {
      throw py::value_error("characters must be None, False, True, 'bytes', 'gbk' or 'utf-8'");
    }
    if (!CanSegmentEncoded(*dict_, walk))
      throw py::value_error("a NORMALISING dictionary is segmented by bytes only");
    return walk;
  }

  static void CheckMode(int32_t mode) {
    // Called before a CPDAT is constructed, so one is never built with a mode outside these three.
    if (mode != CPDAT::kDoubleByte && mode != CPDAT::kByte && mode != CPDAT::kNormalising)
      throw py::value_error("mode must be DOUBLE_BYTE (0), BYTE (1) or NORMALISING (2)");
  }

  std::unique_ptr<CPDAT> dict_;
  mutable std::string encoding_;
  bool detected_ = false;
  mutable std::atomic<bool> ready_{false};
  mutable std::once_flag once_;
};

}  // namespace

// The reference points into the Python object, so the caller has to keep that object alive while
// using it.
const CPDAT& DictionaryOf(const py::handle& dictionary) { return dictionary.cast<const Dictionary&>().dict(); }

// A Dictionary comes back as the same object; a path is loaded afresh at each call, and the object
// returned is then its only owner. Callers must hold on to the result while they use its CPDAT.
py::object AsDictionary(const py::handle& dictionary) {
  if (py::isinstance<Dictionary>(dictionary)) return py::reinterpret_borrow<py::object>(dictionary);
  if (py::isinstance<py::str>(dictionary) || py::isinstance<py::bytes>(dictionary) ||
      py::hasattr(dictionary, "__fspath__"))
    return py::cast(Dictionary::Load(py::reinterpret_borrow<py::object>(dictionary), py::str("auto")));
  throw py::type_error("expected a Dictionary or the path of a .pdat file, not " +
                       std::string(Py_TYPE(dictionary.ptr())->tp_name));
}

void RegisterDictionary(py::module_& m) {
  m.attr("DOUBLE_BYTE") = static_cast<int>(CPDAT::kDoubleByte);
  m.attr("BYTE") = static_cast<int>(CPDAT::kByte);
  m.attr("NORMALISING") = static_cast<int>(CPDAT::kNormalising);
  const char* kAuto = "auto";
  py::class_<SegmentEnds>(m, "_SegmentEnds", py::buffer_protocol(), "The buffer behind segment_offsets' view.")
      .def_buffer([](SegmentEnds& e) {
        // One dimension of e.size() items, 8 bytes apart. The final true marks the buffer
        // read-only.
        return py::buffer_info(e.data(), static_cast<py::ssize_t>(sizeof(uint64_t)),
                               py::format_descriptor<uint64_t>::format(), 1, {static_cast<py::ssize_t>(e.size())},
                               {static_cast<py::ssize_t>(sizeof(uint64_t))}, true);
      });
  py::class_<Dictionary>(m, "Dictionary",
                         "A double-array trie dictionary (.pdat): words to ids 0, 1, 2, ... in order of\n"
                         "first addition, read under one of three character modes.\n\n"
                         "A dictionary knows the text encoding of its words (`encoding`): given when\n"
                         "it is loaded or built, or, with encoding='auto', detected from its words\n"
                         "(every word well-formed UTF-8: 'utf-8', else 'gbk'). str texts and words\n"
                         "are encoded with it unless a call names another encoding; bytes are used\n"
                         "unchanged. errors= says what to do with a character the encoding lacks,\n"
                         "as str.encode does ('strict' raises UnicodeEncodeError, 'replace' puts '?').")
      .def_static("load", &Dictionary::Load, py::arg("path"), py::arg("encoding") = kAuto,
                  "Loads a .pdat file. encoding: the text encoding of its words, or 'auto'\n"
                  "to detect it from them. FileNotFoundError when the file is missing,\n"
                  "ValueError when it does not hold together, LookupError for an unknown\n"
                  "encoding.")
      .def_static("build", &Dictionary::Build, py::arg("words"), py::arg("mode") = static_cast<int>(CPDAT::kByte),
                  py::arg("encoding") = kAuto,
                  "Builds from an iterable of words (str or bytes); ids follow first appearance.\n"
                  "mode BYTE (the default, as lexforge command 1), DOUBLE_BYTE or NORMALISING.\n"
                  "encoding: the one str words are encoded with and the dictionary keeps;\n"
                  "'auto': gbk when any word is a str, else detected from the bytes. A\n"
                  "UserWarning says when most bytes words do not look like the encoding given.")
      .def_static("from_word_list", &Dictionary::FromWordList, py::arg("path"),
                  py::arg("mode") = static_cast<int>(CPDAT::kByte), py::arg("encoding") = kAuto,
                  py::kw_only(), py::arg("progress") = false,
                  "Builds from the first token of each line of a word-list file, as lexforge\n"
                  "command 1 does. encoding: the words' encoding, or 'auto' to detect it (a\n"
                  "UserWarning says when most words do not look like the encoding given).\n"
                  "progress: False (quiet), True (lexforge 1's progress lines on standard\n"
                  "output) or a callable given (count, word bytes) every 100 distinct words.\n"
                  "ValueError when the file yields no word.")
      .def("save", &Dictionary::Save, py::arg("path"), "Writes the .pdat file; OSError when it cannot.")
      .def("lookup", &Dictionary::Lookup, py::arg("word"), py::arg("encoding") = kAuto, py::arg("errors") = "strict",
           "The id of the word, or None. encoding 'auto': the dictionary's.")
      .def("longest", &Dictionary::Longest, py::arg("text"), py::arg("encoding") = kAuto,
           py::arg("errors") = "strict", "(word, id) of the longest word the text begins with, or None.")
      .def("prefixes", &Dictionary::Prefixes, py::arg("text"), py::arg("encoding") = kAuto,
           py::arg("errors") = "strict", "[(word, id), ...] of every word the text begins with, shortest first.")
      .def("segment", &Dictionary::Segment, py::arg("text"), py::kw_only(), py::arg("encoding") = kAuto,
           py::arg("characters") = py::none(), py::arg("errors") = "strict",
           "The text cut by forward maximum matching into a list of tokens: the\n"
           "longest word at each position, else one character with a following run of\n"
           "plain ASCII. Every byte of the text up to a first zero byte is in one\n"
           "token; tokens are str for a str text, bytes for bytes.\n"
           "characters None (the default): a str is read by whole characters of its\n"
           "encoding (the dictionary's, when gbk or utf-8): a word counts only when it\n"
           "ends on a character boundary and an unknown character stays one token\n"
           "(lexinspect segment --encoding); bytes are read byte by byte, giving the\n"
           "tokens of lexforge command 6. characters=False or 'bytes' reads a str byte\n"
           "by byte too (a character cut in two decodes with surrogateescape);\n"
           "'gbk' or 'utf-8' reads those characters (and encodes a str so when no\n"
           "encoding is given); True the encoding's. ValueError for another value, or\n"
           "for characters on a NORMALISING dictionary (read by bytes only).")
      .def("segment_offsets", &Dictionary::SegmentOffsets, py::arg("text"), py::kw_only(),
           py::arg("characters") = false,
           "The token ends of segment(text) for a bytes text, as byte offsets in one\n"
           "memoryview of unsigned 64-bit integers (format 'Q'): token k is\n"
           "text[ends[k-1]:ends[k]]. No object per token, so it is the fast form for\n"
           "long texts. characters='gbk' or 'utf-8' as for segment. TypeError for a str.")
      .def("words", &Dictionary::Words, py::arg("encoding") = kAuto,
           "[(id, word), ...] by id; words as bytes when encoding is None.")
      .def("__iter__", [](const Dictionary& d) { return py::iter(d.Words(py::str("auto"))); },
           "(id, word) by id, words as str in the dictionary's encoding.")
      .def(
          "__contains__",
          [](const Dictionary& d, const py::handle& w) {
            try {
              // Passing None selects the dictionary's encoding, and "strict" makes a character it
              // lacks raise rather than match a word through a replacement.
              return !d.Lookup(w, py::none(), "strict").is_none();
            } catch (py::error_already_set& e) {
              // A str the encoding cannot hold is no word of the dictionary.
              if (e.matches(PyExc_UnicodeEncodeError)) return false;
              // Other errors, such as one for an argument of the wrong type, go on to the caller.
              throw;
            }
          },
          py::arg("word"), "Whether the word (str in the dictionary's encoding, or bytes) is a word.")
      .def("__len__", [](const Dictionary& d) { return d.dict().GetWordCount(); }, "The number of words.")
      .def("__repr__",
           [](const Dictionary& d) {
             // Indexed by the mode number, so the order has to follow 0, 1, 2; a number outside
             // that range is printed as it is. Showing an auto dictionary also runs its detection,
             // through Encoding().
             static const char* const kModes[] = {"DOUBLE_BYTE", "BYTE", "NORMALISING"};
             const int32_t mode = d.dict().GetMode();
             return "<lexforge.Dictionary: " + std::to_string(d.dict().GetWordCount()) + " words, mode " +
                    (mode >= 0 && mode <= 2 ? kModes[mode] : std::to_string(mode).c_str()) + ", encoding '" +
                    d.Encoding() + "'" + (d.Detected() ? " (detected)" : "") + ">";
           })
      .def_property_readonly("encoding", &Dictionary::Encoding,
                             "The text encoding of the words (a codec name such as 'gbk' or 'utf-8').")
      .def_property_readonly("mode", [](const Dictionary& d) { return d.dict().GetMode(); },
                             "Character mode: DOUBLE_BYTE, BYTE or NORMALISING.")
      .def_property_readonly("size", [](const Dictionary& d) { return d.dict().GetSize(); },
                             "Highest cell index in use (the cells of the double array; len() is the words).");
}

// Gives code outside this file the settings segment uses, since Dictionary itself is local to the
// file. Cutting by probable path gets its codec and walk here.
TextWalk DictionaryWalk(const py::handle& dictionary, const py::object& encoding, const py::object& characters,
                        bool str) {
  return dictionary.cast<const Dictionary&>().Walk(encoding, characters, str);
}

// Returns a copy, so the result does not depend on the dictionary staying alive.
std::string DictionaryEncoding(const py::handle& dictionary) { return dictionary.cast<const Dictionary&>().Encoding(); }

}  // namespace pylex
