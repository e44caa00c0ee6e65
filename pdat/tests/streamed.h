// A text through SegmentStream from a temporary file into another, as the
// stream tests compare it with the model.
#pragma once

#include <cstdio>
#include <string>

#include "pdat.h"
#include "segment_stream.h"

namespace testutil {

// What SegmentStream wrote for `text`; "<failed>" when it failed and
// "<empty>" when it read nothing.
inline std::string Streamed(const CPDAT& d, const std::string& text, const SegmentStreamOptions& options) {
  std::FILE* in = std::tmpfile();
  if (!in) return "<no temporary file>";
  std::fwrite(text.data(), 1, text.size(), in);
  std::rewind(in);
  std::FILE* out = nullptr;
  const int64_t r = SegmentStream(d, in, [&] { return out = std::tmpfile(); }, options);
  std::fclose(in);
  std::string got = r < 0 ? "<failed>" : r == 0 ? "<empty>" : std::string();
  if (out) {
    if (r > 0) {
      std::rewind(out);
      char buf[4096];
      size_t k;
      while ((k = std::fread(buf, 1, sizeof buf, out)) > 0) got.append(buf, k);
    }
    std::fclose(out);
  }
  return got;
}

}  // namespace testutil
