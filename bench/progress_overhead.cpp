// What the progress entry costs a run: `a` over a generated folder through
// libunlha32.so, alternately with no callback and with one registered (which
// answers at once, as a front end's does), and the medians of both, in wall
// time and in processor time.
//
//   build/bin/progress_overhead [path/to/libunlha32.so] [runs]
//
// The folder (300 text-like files of 16 KB to 1 MB, about 75 MB) is made in
// a temporary folder that is removed at the end.
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "unlha/entry/UnlhaEntries.h"

namespace {

int calls = 0;
int noteProgress(void*, const char*, unsigned long long, unsigned long long) {
  ++calls;
  return 0;
}

void makeFolder(const std::filesystem::path& dir) {
  static const char* words[] = {"archive ", "folder ", "batch ", "the ", "of ", "LZH ", "compress ",
                                "run ", "log ", "photos ", "and ", "1997 ", "data\r\n"};
  std::mt19937 rng(1997);
  std::filesystem::create_directories(dir);
  for (int i = 0; i < 300; ++i) {
    const size_t size = 16'384 + rng() % (1 << 20);
    std::string text;
    while (text.size() < size) text += words[rng() % 13];
    std::ofstream(dir / ("f" + std::to_string(i) + ".txt"), std::ios::binary) << text;
  }
}

// Processor time of the whole process (all threads), less swayed than the
// wall time when the machine is shared.
double processorSeconds() {
  rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::string library = argc > 1 ? argv[1] : "build/bin/libunlha32.so";
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "cannot load %s: %s\n", library.c_str(), ::dlerror());
    return 2;
  }
  auto unlha = reinterpret_cast<UnlhaEntry>(::dlsym(handle, ravolk::kUnlhaSymbol));
  auto setProgress = reinterpret_cast<UnlhaSetProgressEntry>(::dlsym(handle, ravolk::kUnlhaSetProgressSymbol));
  if (!unlha || !setProgress) {
    std::fprintf(stderr, "%s lacks Unlha or UnlhaSetProgress\n", library.c_str());
    return 2;
  }

  char pattern[] = "/tmp/progress-overhead.XXXXXX";
  const std::filesystem::path work = ::mkdtemp(pattern);
  makeFolder(work / "src");
  std::vector<double> without, with, withoutCpu, withCpu;
  for (int run = 0; run < runs; ++run) {
    for (bool report : {false, true}) {
      const std::filesystem::path archive = work / "OUT.LZH";
      std::filesystem::remove(archive);
      setProgress(report ? &noteProgress : nullptr, nullptr);
      const std::string command = "a -x " + archive.string() + " " + (work / "src").string() + "/*";
      char out[512];
      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = processorSeconds();
      const int code = unlha(nullptr, command.c_str(), out, sizeof out);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      (report ? withCpu : withoutCpu).push_back(processorSeconds() - cpuStart);
      if (code != 0) {
        std::fprintf(stderr, "unlha failed (%d): %s\n", code, out);
        return 1;
      }
      (report ? with : without).push_back(seconds);
    }
  }
  setProgress(nullptr, nullptr);
  std::filesystem::remove_all(work);
  const double a = median(without), b = median(with);
  const double ca = median(withoutCpu), cb = median(withCpu);
  std::printf("runs %d, median wall time without callback %.3f s, with callback %.3f s (%+.1f%%)\n",
              runs, a, b, 100.0 * (b - a) / a);
  std::printf("median processor time without callback %.3f s, with callback %.3f s (%+.1f%%), %d reports\n",
              ca, cb, 100.0 * (cb - ca) / ca, calls);
  return 0;
}
