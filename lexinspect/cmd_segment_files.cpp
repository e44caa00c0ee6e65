// segment with --output-dir: many files, one result file each, on every core.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "commands.h"
#include "output.h"
#include "pdat.h"
#include "platform.h"
#include "probable_options.h"
#include "resource_files.h"
#include "segment_files.h"
#include "text_setup.h"

namespace inspect {

namespace {

const char kSynopsis[] =
    "segment DICT.pdat --output-dir OUT [--jobs N] [--format lines|lexforge6] [--separator SEP] [--encoding ENC] "
    "[--unigram U [--pos P [--tag-names F] [--all-tags]]] FILE...";

// Empty text, when --jobs was not given, passes as 0; a typed 0 is refused.
bool ParseJobs(const std::string& text, unsigned& jobs) {
  if (text.empty()) {
    jobs = 0;
    return true;
  }
  // Four digits at most keep the value within 9999 and std::stoul from throwing; signs and spaces
  // are refused, while "007" gives 7.
  if (text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  jobs = static_cast<unsigned>(std::stoul(text));
  return jobs >= 1;
}

// The progress line, redrawn in place on a terminal at most a few times a
// second, and the summary at the end; both on standard error.
class Progress {
 public:
  Progress(size_t files, bool terminal) : files_(files), terminal_(terminal), start_(platform::MonotonicMillis()) {}

  // Takes the outcome of one finished file, good or bad. The counters have no lock, so calls must
  // not overlap.
  void Done(const FileOutcome& r) {
    ++done_;
    bytes_ += r.bytesIn;
    if (!r.ok) {
      ++failed_;
      // The progress line is erased first, so the message does not run into it; a later redraw
      // brings it back.
      Clear();
      std::fprintf(stderr, "lexinspect: %s\n", r.error.c_str());
    }
    const double now = platform::MonotonicMillis();
    // Redraws wait 200 ms, except that the last file is drawn at once and the line ends on the
    // full count.
    if (terminal_ && (now - drawn_ >= 200 || done_ == files_)) {
      std::fprintf(stderr, "\r%zu/%zu files, %.1f MB, %.1f MB/s", done_, files_, bytes_ / 1e6, Rate(now));
      std::fflush(stderr);
      drawn_ = now;
      shown_ = true;
    }
  }

  void Summary() {
    Clear();
    const double now = platform::MonotonicMillis();
    std::fprintf(stderr, "lexinspect: segmented %zu of %zu files, %.1f MB in %.2f s (%.1f MB/s)", done_ - failed_,
                 files_, bytes_ / 1e6, (now - start_) / 1000, Rate(now));
    if (failed_ > 0) std::fprintf(stderr, "; %zu failed", failed_);
    std::fputc('\n', stderr);
  }

  size_t Failed() const { return failed_; }

 private:
  // Megabytes per second from bytes and milliseconds: 50000000 bytes in 2000 ms give 25. The test
  // for elapsed time avoids a division by zero.
  double Rate(double now) const { return now > start_ ? bytes_ / 1e6 / ((now - start_) / 1000) : 0; }
  void Clear() {
    if (!shown_) return;
    // Goes back to the first column and erases to the end of the line.
    std::fputs("\r\033[K", stderr);
    shown_ = false;
  }

  size_t files_, done_ = 0, failed_ = 0;
  double bytes_ = 0;
  bool terminal_, shown_ = false;
  double start_, drawn_ = 0;
};

}  // namespace

int CmdSegmentFiles(const Options& options) {
  if (options.operands.size() < 2) {
    std::fprintf(stderr, "usage: lexinspect %s\n", kSynopsis);
    return kBadUsage;
  }
  SegmentFileOptions how;
  how.separator = options.separator;
  how.encoding = options.encoding;
  if (options.format == "lexforge6") how.format = SegmentFormat::kLexforge6;
  else if (!options.format.empty() && options.format != "lines")
    return Fail(kBadUsage, "--format is lines or lexforge6, not " + options.format);
  unsigned jobs = 0;
  if (!ParseJobs(options.jobs, jobs)) return Fail(kBadUsage, "--jobs needs a number from 1 to 9999");

  const std::vector<std::string> inputs(options.operands.begin() + 1, options.operands.end());
  std::vector<std::string> outputs;
  std::string error;
  // Planned before the directory is created, so a refused plan leaves nothing behind on disk.
  if (!PlanSegmentOutputs(inputs, options.outputDir, outputs, error)) return Fail(kBadUsage, error);
  std::error_code ec;
  // Makes only the last directory of the path: an existing one is no error, but a missing parent
  // is.
  std::filesystem::create_directory(options.outputDir, ec);
  // The second test catches a path that exists but is no directory; then ec may be empty and the
  // message has no reason to add.
  if (ec || !std::filesystem::is_directory(options.outputDir, ec))
    return Fail(kBadUsage, "cannot create the output directory " + options.outputDir +
                               (ec ? " (" + ec.message() + ")" : std::string()));

  CPDAT dict(CPDAT::kDoubleByte);
  if (!LoadDictionary(options.operands[0], dict) || !EncodingFits(dict, options.operands[0], options))
    return kBadUsage;
  std::unique_ptr<ProbableCut> probable;
  if (!options.unigram.empty()) {
    if (how.format == SegmentFormat::kLexforge6)
      return Fail(kBadUsage, "--format lexforge6 is forward maximum matching; --unigram cuts lines");
    if (!(probable = LoadProbableCut(dict, options))) return kBadUsage;
    // A borrowed pointer: probable has to outlive the SegmentFiles call below.
    how.lineCut = probable.get();
  }
  std::fflush(stdout);
  Progress progress(inputs.size(), platform::StderrIsTerminal());
  SegmentFiles(dict, inputs, outputs, how, jobs,
               [&](size_t, const FileOutcome& r) { progress.Done(r); });
  progress.Summary();
  // One failed file is enough for kNotFound, though the results of the others were written.
  return progress.Failed() > 0 ? kNotFound : kOk;
}

// Picks between the two forms of segment. Tag options without --unigram are refused for both;
// after that --output-dir alone decides.
int CmdSegmentAny(const Options& options) {
  if (options.unigram.empty() && (!options.pos.empty() || !options.tagNames.empty() || options.allTags))
    return Fail(kBadUsage, "segment tags tokens of the most probable path: --pos needs --unigram");
  if (!options.outputDir.empty()) return CmdSegmentFiles(options);
  // Operand 0 is the dictionary, so a second operand would be a file to segment, which needs an
  // output directory like --format and --jobs.
  if (!options.format.empty() || !options.jobs.empty() || options.operands.size() > 1)
    return Fail(kBadUsage, "segmenting files needs --output-dir (standard input is segmented without it)");
  return CmdSegment(options);
}

}  // namespace inspect
