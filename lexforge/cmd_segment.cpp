#include <cstdio>
#include <memory>

#include "commands.h"
#include "failure_reason.h"
#include "import_report.h"
#include "io_guard.h"
#include "pdat.h"
#include "platform.h"

bool CmdSegment(const char* pdatFile, const char* inputFile, const char* resultFile) {
  std::printf("%s", NATIVE_TEXT(
      "Usage:命令行格式：5  [词典PDAT文件名称] [待处理的文本文件]  [生成的切分结果文件]\n",
      "Usage:\xC3\xFC\xC1\xEE\xD0\xD0\xB8\xF1\xCA\xBD\xA3\xBA" "5  [\xB4\xCA\xB5\xE4PDAT\xCE\xC4\xBC\xFE\xC3\xFB\xB3\xC6] [\xB4\xFD\xB4\xA6\xC0\xED\xB5\xC4\xCE\xC4\xB1\xBE\xCE\xC4\xBC\xFE]  [\xC9\xFA\xB3\xC9\xB5\xC4\xC7\xD0\xB7\xD6\xBD\xE1\xB9\xFB\xCE\xC4\xBC\xFE]\n"));

  if (OutputsClash({inputFile, pdatFile}, {resultFile})) return false;
  if (!AcceptTextEncoding(inputFile)) return false;
  auto dict = std::make_unique<CPDAT>(CPDAT::kDoubleByte);
  if (!dict->Load(pdatFile)) {
    std::printf("Open PDAT file %s failed!\n", pdatFile);
    SayWhy(pdatFile);
    return false;
  }
  // Only a device is looked into: a zero byte merely ends a regular text.
  const float speed = LooksLikeText(inputFile, true) ? dict->SegmentFile(inputFile, resultFile) : 0;
  // An input that cannot be read and a result that cannot be written get
  // the same line; the reason on standard error tells them apart.
  if (speed <= 0) {
    std::printf("Open Txt file %s failed!\n", inputFile);
    SayWhy(inputFile);
    return false;
  }
  std::printf("Segment %s completed!\n", inputFile);
  return true;
}
