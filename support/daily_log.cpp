#include "daily_log.h"

#include <cstdio>

#include "platform.h"

std::string g_strLogDir;

namespace {
std::time_t (*g_clock)() = nullptr;
}

namespace daily_log_testing {
void SetClock(std::time_t (*clock)()) { g_clock = clock; }
}  // namespace daily_log_testing

void WriteLog(std::string message, bool bError) {
  // One clock reading gives both the file name and the stamp, so a line
  // written at midnight never lands in the other day's file.
  std::time_t now = g_clock ? g_clock() : std::time(nullptr);
  std::tm local{};
  platform::LocalTime(now, local);

  char date[100];
  std::strftime(date, sizeof date, "%Y%m%d", &local);

  if (g_strLogDir.empty()) {
    std::string dir;
    if (platform::CurrentDirectory(dir)) g_strLogDir = dir;
  }
  // Without a directory the name stays relative to the working directory.
  std::string path = platform::JoinPath(g_strLogDir, std::string(date) + (bError ? ".err" : ".log"));

  char stamp[100];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);

  std::FILE* fp = std::fopen(path.c_str(), "ab");
  if (fp) {
    std::fprintf(fp, "[%s]\t%s\n", stamp, message.c_str());
    std::fclose(fp);
  } else {
    std::printf("[%s] %s\n", stamp, message.c_str());
    std::printf("Cannot write log file %s!\r\n", path.c_str());
  }
}

void WriteErrorLog(std::string message) { WriteLog(std::move(message), true); }
