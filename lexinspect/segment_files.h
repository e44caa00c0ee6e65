// Segmentation of many files: one result file per input in an output
// directory, on worker threads that share one read-only dictionary. A file
// that fails is reported and the others go on; a result file appears only
// complete.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "text_encoding.h"

class CPDAT;

namespace inspect {

class ProbableCut;

// What a result file holds.
enum class SegmentFormat {
  kLines,     // each line's tokens joined by the separator, line endings kept
  kLexforge6  // what lexforge 6 writes for the file, byte for byte
};

struct SegmentFileOptions {
  SegmentFormat format = SegmentFormat::kLines;
  std::string separator = " ";
  TextEncoding encoding = TextEncoding::kBytes;  // characters the walk reads
  const ProbableCut* probable = nullptr;         // kLines by the most probable path, with tags
};

// The outcome of one file.
struct FileOutcome {
  bool ok = false;
  int64_t bytesIn = 0;   // input bytes read
  int64_t bytesOut = 0;  // bytes written to the result
  int64_t tokens = 0;
  std::string error;     // why it failed ("" when ok)
};

// The result file name of an input: its last path component + ".seg".
std::string SegmentOutputName(const std::string& input);

// The result path of every input in `outDir`. False with `error` set when
// two inputs would share one result, or a result would be one of the inputs.
bool PlanSegmentOutputs(const std::vector<std::string>& inputs, const std::string& outDir,
                        std::vector<std::string>& outputs, std::string& error);

// Segments `input` into `output` (replaced only when complete). An empty
// input gives an empty result. Never throws; failures are in the outcome.
FileOutcome SegmentOneFile(const CPDAT& dict, const std::string& input, const std::string& output,
                           const SegmentFileOptions& options);

// Segments inputs[i] into outputs[i] on `jobs` threads (0: one per core),
// handing each outcome to `done` (called on one thread at a time, with the
// input's index) as it comes. Returns the outcomes in input order.
std::vector<FileOutcome> SegmentFiles(const CPDAT& dict, const std::vector<std::string>& inputs,
                                      const std::vector<std::string>& outputs, const SegmentFileOptions& options,
                                      unsigned jobs,
                                      const std::function<void(size_t, const FileOutcome&)>& done = nullptr);

}  // namespace inspect
