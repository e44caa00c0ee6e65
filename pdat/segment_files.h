// Segmentation of many files: one result file per input in an output
// directory, on worker threads that share one read-only dictionary. A file
// that fails is reported and the others go on; a result file appears only
// complete.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "segment_stream.h"
#include "text_encoding.h"

class CPDAT;

struct SegmentFileOptions {
  SegmentFormat format = SegmentFormat::kLines;
  std::string separator = " ";
  TextEncoding encoding = TextEncoding::kBytes;  // characters the walk reads
  const LineCut* lineCut = nullptr;              // kLines: cut each line with this instead
};

// The outcome of one file.
struct FileOutcome {
  bool ok = false;
  int64_t bytesIn = 0;   // input bytes read
  int64_t bytesOut = 0;  // bytes written to the result
  int64_t tokens = 0;
  std::string error;     // why it failed ("" when ok)
};

// The output path of every input in `outDir`: the input's last path
// component + suffix. False with `error` set when an input names no file,
// two inputs would share one output ("A and B would both be " + verb + " NAME"),
// or an output would be one of the inputs.
bool PlanOutputs(const std::vector<std::string>& inputs, const std::string& outDir, const std::string& suffix,
                 const std::string& verb, std::vector<std::string>& outputs, std::string& error);

// PlanOutputs of segmentation results: NAME.seg.
bool PlanSegmentOutputs(const std::vector<std::string>& inputs, const std::string& outDir,
                        std::vector<std::string>& outputs, std::string& error);

// Segments `input` into `output` (replaced only when complete) with
// SegmentStream on `threads` threads (0: one per core). An empty input gives
// an empty result. Never throws; failures are in the outcome.
FileOutcome SegmentOneFile(const CPDAT& dict, const std::string& input, const std::string& output,
                           const SegmentFileOptions& options, unsigned threads = 0);

// Segments inputs[i] into outputs[i], `jobs` files at a time (0: one per core),
// handing each outcome to `done` (called on one thread at a time, with the
// input's index) as it comes. Returns the outcomes in input order.
std::vector<FileOutcome> SegmentFiles(const CPDAT& dict, const std::vector<std::string>& inputs,
                                      const std::vector<std::string>& outputs, const SegmentFileOptions& options,
                                      unsigned jobs,
                                      const std::function<void(size_t, const FileOutcome&)>& done = nullptr);

