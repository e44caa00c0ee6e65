/*
 * Segments a batch of files on a small pool of threads and turns each failure into a message in
 * that file's outcome, so the rest go on. The output paths are planned first, which is where
 * clashes between names are caught; the later steps take the paths as given, paired with the
 * inputs by index. Each file is streamed into a staged output that takes its final name only on
 * commit.
 */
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

#include "output_file.h"
#include "pdat.h"

namespace fs = std::filesystem;

namespace {

std::string Reason(const char* what, const std::string& path, int err) {
  return std::string(what) + " " + path + " (" + std::strerror(err) + ")";
}

void SegmentInto(const CPDAT& dict, const std::string& input, const std::string& output,
                 const SegmentFileOptions& options, unsigned threads, FileOutcome& r) {
  std::error_code ec;
  // Asked before opening, since on some systems fopen succeeds on a directory and only the reads
  // fail. A missing input passes here and is reported by fopen's errno.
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
  // Must come before the output is staged and committed, or the result would take the place of the
  // text it is made from.
  if (SameFile(input, output)) {
    r.error = output + " would replace its own input";
    return;
  }
  // lexforge 6 writes its result in text mode (CR LF on Windows); the
  // line format keeps the text's bytes as they are.
  const bool lexforge6 = options.format == SegmentFormat::kLexforge6;
  SegmentStreamOptions how;
  how.threads = threads;
  how.encoding = options.encoding;
  how.format = options.format;
  how.separator = options.separator;
  how.lineCut = options.lineCut;
  // Has the stream open the output for an empty input too, so that there is a file to commit.
  how.openWhenEmpty = true;
  OutputFile staged;
  // A link someone left in the output directory is replaced, never followed
  // out of it.
  staged.ReplaceLinks();
  int openErrno = 0;
  bool openFailed = false;
  SegmentCounts counts;
  // The output is opened only once the stream has read its first input. A null return makes the
  // stream give -1, as read and write failures do, so the flag and ferror tell the three apart
  // below. errno is kept at once because later calls may change it.
  const int64_t read = SegmentStream(dict, in, [&]() -> std::FILE* {
    if (staged.Open(output, lexforge6)) return staged.Stream();
    openErrno = errno;
    openFailed = true;
    return nullptr;
  }, how, &counts);
  const int err = errno;
  if (openFailed) {
    r.error = Reason("cannot create", output, openErrno);
    return;
  }
  if (read < 0 && std::ferror(in)) {
    r.error = Reason("cannot read", input, err);
    return;  // the staged file goes with `staged`
  }
  // A negative count skips Commit, so a partial result never replaces an earlier one.
  if (read < 0 || !staged.Commit()) {
    r.error = Reason("cannot write", output, errno);
    return;
  }
  r.bytesIn = read;
  // A zero byte ends what lexforge 6 reads of a file, not the file.
  const auto size = fs::file_size(input, ec);
  // Without end-of-file the stream stopped at a zero byte inside a full window. If it read 4 bytes
  // of a 10-byte file, bytesIn becomes 10.
  if (lexforge6 && !std::feof(in) && !ec) r.bytesIn = static_cast<int64_t>(size);
  r.bytesOut = counts.bytesOut;
  r.tokens = counts.tokens;
  r.ok = true;
}

}  // namespace

bool PlanOutputs(const std::vector<std::string>& inputs, const std::string& outDir, const std::string& suffix,
                 const std::string& verb, std::vector<std::string>& outputs, std::string& error) {
  outputs.clear();
  std::unordered_map<std::string, size_t> byName;
  std::set<fs::path> inputPaths;
  std::error_code ec;
  // All inputs are collected before any output is checked, since an output may collide with an
  // input later in the list. Canonical paths make a/../b and b compare equal; where that fails,
  // the absolute path stands in.
  for (const std::string& in : inputs) {
    const fs::path p = fs::weakly_canonical(in, ec);
    inputPaths.insert(ec ? fs::absolute(in, ec) : p);
  }
  for (size_t i = 0; i < inputs.size(); ++i) {
    const std::string name = fs::path(inputs[i]).filename().string() + suffix;
    if (fs::path(inputs[i]).filename().empty()) {
      error = inputs[i] + " names no file";
      return false;
    }
    auto seen = byName.emplace(name, i);
    if (!seen.second) {
      error = inputs[seen.first->second] + " and " + inputs[i] + " would both be " + verb + " " + name;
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

bool PlanSegmentOutputs(const std::vector<std::string>& inputs, const std::string& outDir,
                        std::vector<std::string>& outputs, std::string& error) {
  return PlanOutputs(inputs, outDir, ".seg", "segmented into", outputs, error);
}

FileOutcome SegmentOneFile(const CPDAT& dict, const std::string& input, const std::string& output,
                           const SegmentFileOptions& options, unsigned threads) {
  // Declared outside the try so that the handlers can put their message into it.
  FileOutcome r;
  try {
    SegmentInto(dict, input, output, options, threads, r);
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
  // Sized before the threads start, so each one writes its own element without a lock and nothing
  // moves.
  std::vector<FileOutcome> outcomes(inputs.size());
  if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
  // No more jobs than files, and at least one, which also keeps the division below from dividing
  // by zero. With 8 cores, jobs 0 and 3 inputs, this gives 3 jobs of 2 threads each.
  jobs = static_cast<unsigned>(std::min<size_t>(jobs, std::max<size_t>(1, inputs.size())));
  // The cores left over go to the walk of each file.
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency() / jobs);
  // Whole files go to the threads in turn; the dictionary is only read.
  std::atomic<size_t> next{0};
  std::mutex report;
  // The atomic counter hands each index to one thread, so a slow file holds up only its own
  // worker. `done` must not throw, since an exception leaving a pool thread ends the program.
  auto work = [&] {
    for (size_t i = next++; i < inputs.size(); i = next++) {
      outcomes[i] = SegmentOneFile(dict, inputs[i], outputs[i], options, threads);
      if (done) {
        std::lock_guard<std::mutex> hold(report);
        done(i, outcomes[i]);
      }
    }
  };
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread is a worker too; with one job no thread is made.
  for (unsigned t = 1; t < jobs; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return outcomes;
}

