#include "segment_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "char_walks.h"
#include "line_reader.h"
#include "pdat.h"
#include "probable_cut.h"
#include "output_file.h"

namespace inspect {

namespace fs = std::filesystem;

namespace {

// The one place where a text is cut into tokens: `out` receives the text
// with a tab after each token and a zero byte; ends[k], when asked for, is
// the position just past token k.
void CutText(const CPDAT& dict, TextEncoding encoding, const char* text, size_t n, std::vector<char>& out,
             std::vector<size_t>* ends) {
  MaxMatchSegmentEncoded(dict, encoding, text, n, out, ends);
}

// Output through a buffer into the staged file; remembers a failed write.
class Writer {
 public:
  explicit Writer(std::FILE* fp) : fp_(fp) { buf_.reserve(kFlushAt + 4096); }
  void Put(const char* p, size_t n) {
    if (n >= kFlushAt) {
      Flush();
      if (std::fwrite(p, 1, n, fp_) != n) failed_ = true;
      written_ += static_cast<int64_t>(n);
      return;
    }
    buf_.append(p, n);
    if (buf_.size() >= kFlushAt) Flush();
  }
  void Put(const std::string& s) { Put(s.data(), s.size()); }
  void Byte(char c) {
    buf_ += c;
    if (buf_.size() >= kFlushAt) Flush();
  }
  void Flush() {
    if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), fp_) != buf_.size()) failed_ = true;
    written_ += static_cast<int64_t>(buf_.size());
    buf_.clear();
  }
  bool Failed() const { return failed_; }
  int64_t Written() const { return written_; }

 private:
  static constexpr size_t kFlushAt = size_t{1} << 20;
  std::FILE* fp_;
  std::string buf_;
  int64_t written_ = 0;
  bool failed_ = false;
};

std::string Reason(const char* what, const std::string& path, int err) {
  return std::string(what) + " " + path + " (" + std::strerror(err) + ")";
}

// The whole file; false with `error` set when it cannot be read.
bool ReadAll(std::FILE* in, const std::string& path, std::string& bytes, std::string& error) {
  bytes.clear();
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (!ec) bytes.reserve(static_cast<size_t>(size));
  char chunk[1 << 16];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) bytes.append(chunk, got);
  if (std::ferror(in)) {
    error = Reason("cannot read", path, errno);
    return false;
  }
  return true;
}

// lexforge 6's result: the text up to its first zero byte with a tab after
// every token, then a line feed; an empty text gives an empty result.
bool WriteLexforge6(const CPDAT& dict, TextEncoding encoding, std::FILE* in, const std::string& input, Writer& out,
                    FileOutcome& r) {
  std::string text;
  if (!ReadAll(in, input, text, r.error)) return false;
  r.bytesIn = static_cast<int64_t>(text.size());
  if (text.empty()) return true;
  const size_t n = std::min(text.size(), text.find('\0'));
  std::vector<char> cut;
  CutText(dict, encoding, text.data(), n, cut, nullptr);
  std::string().swap(text);
  // The text holds no zero byte before n, so the cut ends at the first one;
  // it is the text and one tab per token.
  const size_t length = std::strlen(cut.data());
  out.Put(cut.data(), length);
  out.Byte('\n');
  r.tokens = static_cast<int64_t>(length - n);
  return true;
}

// Line by line, as `lexinspect segment` reads standard input.
bool WriteLines(const CPDAT& dict, TextEncoding encoding, const ProbableCut* probable, std::FILE* in,
                const std::string& input, const std::string& separator, Writer& out, FileOutcome& r) {
  LineReader reader(in);
  std::string line, ending;
  std::vector<char> scratch;
  std::vector<size_t> ends;
  ProbableScratch probableScratch;
  while (reader.Next(line, ending)) {
    r.bytesIn += static_cast<int64_t>(line.size() + ending.size());
    if (probable) probable->Cut(line.data(), line.size(), ends, probableScratch);
    else CutText(dict, encoding, line.c_str(), line.size(), scratch, &ends);
    size_t prev = 0;
    for (size_t k = 0; k < ends.size(); ++k) {
      if (k > 0) out.Put(separator);
      out.Put(line.data() + prev, ends[k] - prev);
      if (probable && probable->Tagged()) {
        out.Byte('/');
        out.Put(probable->Tag(probableScratch, k));
      }
      prev = ends[k];
    }
    out.Put(ending);
    r.tokens += static_cast<int64_t>(ends.size());
  }
  if (std::ferror(in)) {
    r.error = Reason("cannot read", input, errno);
    return false;
  }
  return true;
}

void SegmentInto(const CPDAT& dict, const std::string& input, const std::string& output,
                 const SegmentFileOptions& options, FileOutcome& r) {
  std::error_code ec;
  if (fs::is_directory(input, ec)) {
    r.error = input + " is a directory";
    return;
  }
  std::FILE* in = std::fopen(input.c_str(), "rb");
  if (!in) {
    r.error = Reason("cannot open", input, errno);
    return;
  }
  struct Closer {
    std::FILE* fp;
    ~Closer() { std::fclose(fp); }
  } closer{in};
  if (SameFile(input, output)) {
    r.error = output + " would replace its own input";
    return;
  }
  // lexforge 6 writes its result in text mode (CR LF on Windows); the
  // line format keeps the text's bytes as they are.
  const bool lexforge6 = options.format == SegmentFormat::kLexforge6;
  OutputFile staged;
  // A link someone left in the output directory is replaced, never followed
  // out of it.
  staged.ReplaceLinks();
  if (!staged.Open(output, lexforge6)) {
    r.error = Reason("cannot create", output, errno);
    return;
  }
  Writer out(staged.Stream());
  const bool read = lexforge6 ? WriteLexforge6(dict, options.encoding, in, input, out, r)
                              : WriteLines(dict, options.encoding, options.probable, in, input, options.separator, out, r);
  if (!read) return;  // the staged file goes with `staged`
  out.Flush();
  if (out.Failed() || !staged.Commit()) {
    r.error = Reason("cannot write", output, errno);
    return;
  }
  r.bytesOut = out.Written();
  r.ok = true;
}

}  // namespace

std::string SegmentOutputName(const std::string& input) {
  return fs::path(input).filename().string() + ".seg";
}

bool PlanSegmentOutputs(const std::vector<std::string>& inputs, const std::string& outDir,
                        std::vector<std::string>& outputs, std::string& error) {
  outputs.clear();
  std::unordered_map<std::string, size_t> byName;
  std::set<fs::path> inputPaths;
  std::error_code ec;
  for (const std::string& in : inputs) {
    const fs::path p = fs::weakly_canonical(in, ec);
    inputPaths.insert(ec ? fs::absolute(in, ec) : p);
  }
  for (size_t i = 0; i < inputs.size(); ++i) {
    const std::string name = SegmentOutputName(inputs[i]);
    if (fs::path(inputs[i]).filename().empty()) {
      error = inputs[i] + " names no file";
      return false;
    }
    auto seen = byName.emplace(name, i);
    if (!seen.second) {
      error = inputs[seen.first->second] + " and " + inputs[i] + " would both be segmented into " + name;
      return false;
    }
    outputs.push_back((fs::path(outDir) / name).string());
    const fs::path o = fs::weakly_canonical(outputs.back(), ec);
    if (!ec && inputPaths.count(o)) {
      error = outputs.back() + " is also an input";
      return false;
    }
  }
  return true;
}

FileOutcome SegmentOneFile(const CPDAT& dict, const std::string& input, const std::string& output,
                           const SegmentFileOptions& options) {
  FileOutcome r;
  try {
    SegmentInto(dict, input, output, options, r);
  } catch (const std::bad_alloc&) {
    r.error = input + ": out of memory";
  } catch (const std::exception& e) {
    r.error = input + ": " + e.what();
  }
  if (!r.ok && r.error.empty()) r.error = input + ": failed";
  if (!r.ok) r.bytesOut = r.tokens = 0;
  return r;
}

std::vector<FileOutcome> SegmentFiles(const CPDAT& dict, const std::vector<std::string>& inputs,
                                      const std::vector<std::string>& outputs, const SegmentFileOptions& options,
                                      unsigned jobs, const std::function<void(size_t, const FileOutcome&)>& done) {
  std::vector<FileOutcome> outcomes(inputs.size());
  if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
  jobs = static_cast<unsigned>(std::min<size_t>(jobs, std::max<size_t>(1, inputs.size())));
  // Whole files go to the threads in turn; the dictionary is only read.
  std::atomic<size_t> next{0};
  std::mutex report;
  auto work = [&] {
    for (size_t i = next++; i < inputs.size(); i = next++) {
      outcomes[i] = SegmentOneFile(dict, inputs[i], outputs[i], options);
      if (done) {
        std::lock_guard<std::mutex> hold(report);
        done(i, outcomes[i]);
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < jobs; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return outcomes;
}

}  // namespace inspect
