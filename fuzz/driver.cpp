// Stand-in for libFuzzer when the program is built with g++: runs a fuzz
// target on given files, and on pseudo-random inputs derived from a seed, so
// the normal test run exercises every target deterministically. Accepts the
// libFuzzer flags it understands (-runs=N, -max_total_time=S, -seed=N,
// -max_len=N) and ignores the others.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// splitmix64: small, fast, the same sequence on every platform.
struct Rng {
  uint64_t s;
  uint64_t Next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  size_t Below(size_t n) { return n ? static_cast<size_t>(Next() % n) : 0; }
};

// Characters that readers of numbers, records and commands care about.
constexpr char kInteresting[] = "0123456789 .+-eE\t\n\r#%,:;\\/\"'()[]=*?xX";

// The input being run, kept where the crash handler can write it out.
std::vector<uint8_t> gCurrent;
char gCrashFile[256] = "crash-input.bin";

void OnCrash(int sig) {
  int fd = ::open(gCrashFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    ssize_t w = ::write(fd, gCurrent.data(), gCurrent.size());
    (void)w;
    ::close(fd);
  }
  const char msg[] = "\nfuzz driver: fault; input written to ";
  ssize_t w1 = ::write(2, msg, sizeof msg - 1);
  ssize_t w2 = ::write(2, gCrashFile, std::strlen(gCrashFile));
  ssize_t w3 = ::write(2, "\n", 1);
  (void)w1, (void)w2, (void)w3;
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void Run(const std::vector<uint8_t>& input) {
  gCurrent = input;
  // A copy of exactly the input's size, so reading past it is caught by
  // whatever checker the build has.
  std::vector<uint8_t> copy(input);
  LLVMFuzzerTestOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
}

std::vector<uint8_t> Generate(Rng& rng, size_t maxLen,
                              const std::vector<std::vector<uint8_t>>& seeds) {
  std::vector<uint8_t> v;
  size_t style = rng.Below(seeds.empty() ? 4 : 6);
  // Mostly short inputs, now and then one near the limit.
  size_t len =
      rng.Below(8) == 0 ? rng.Below(maxLen + 1) : rng.Below(std::min<size_t>(maxLen, 64) + 1);
  if (style >= 4) {  // a seed, mutated
    v = seeds[rng.Below(seeds.size())];
    size_t edits = 1 + rng.Below(8);
    for (size_t k = 0; k < edits; ++k) {
      size_t op = rng.Below(3);
      uint8_t b = rng.Below(2)
                      ? static_cast<uint8_t>(kInteresting[rng.Below(sizeof kInteresting - 1)])
                      : static_cast<uint8_t>(rng.Next());
      if (op == 0 && !v.empty())
        v[rng.Below(v.size())] = b;
      else if (op == 1 && v.size() < maxLen)
        v.insert(v.begin() + static_cast<long>(rng.Below(v.size() + 1)), b);
      else if (!v.empty())
        v.erase(v.begin() + static_cast<long>(rng.Below(v.size())));
    }
    return v;
  }
  v.resize(len);
  for (auto& b : v) {
    switch (style) {
      case 0: b = static_cast<uint8_t>(rng.Next()); break;          // any bytes
      case 1: b = static_cast<uint8_t>(32 + rng.Below(95)); break;  // printable
      default: b = static_cast<uint8_t>(kInteresting[rng.Below(sizeof kInteresting - 1)]); break;
    }
  }
  return v;
}

bool ReadFile(const std::filesystem::path& p, std::vector<uint8_t>& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  long long runs = -1;
  double maxTime = 0;
  uint64_t seed = 1;
  size_t maxLen = 4096;
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto num = [&](const char* flag, auto& out) {
      size_t n = std::strlen(flag);
      if (a.compare(0, n, flag) != 0) return false;
      using T = std::remove_reference_t<decltype(out)>;
      if constexpr (std::is_floating_point_v<T>)
        out = std::strtod(a.c_str() + n, nullptr);
      else
        out = static_cast<T>(std::strtoll(a.c_str() + n, nullptr, 10));
      return true;
    };
    if (num("-runs=", runs) || num("-max_total_time=", maxTime) || num("-seed=", seed) ||
        num("-max_len=", maxLen))
      continue;
    if (!a.empty() && a[0] == '-') continue;  // a libFuzzer flag this driver does not need
    inputs.emplace_back(a);
  }

  const char* prog = std::strrchr(argv[0], '/');
  prog = prog ? prog + 1 : argv[0];
  std::snprintf(gCrashFile, sizeof gCrashFile, "crash-%s.bin", prog);
  for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) ::signal(sig, OnCrash);

  auto t0 = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };

  // Given files (and every file below given folders) run first and also seed
  // the mutations.
  std::vector<std::vector<uint8_t>> seeds;
  for (const auto& p : inputs) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(p, ec)) {
      for (auto& e : std::filesystem::recursive_directory_iterator(p, ec))
        if (e.is_regular_file()) files.push_back(e.path());
      std::sort(files.begin(), files.end());
    } else {
      files.push_back(p);
    }
    for (const auto& f : files) {
      std::vector<uint8_t> data;
      if (!ReadFile(f, data)) {
        std::fprintf(stderr, "%s: cannot read %s\n", prog, f.c_str());
        return 2;
      }
      Run(data);
      seeds.push_back(std::move(data));
    }
  }

  // Generated inputs: -runs, or -max_total_time, or 1000 by default when no
  // file was given.
  if (runs < 0 && maxTime <= 0) runs = inputs.empty() ? 1000 : 0;
  Rng rng{seed};
  long long done = 0;
  Run({});  // the empty input, always
  while ((runs < 0 || done < runs) && (maxTime <= 0 || elapsed() < maxTime)) {
    Run(Generate(rng, maxLen, seeds));
    ++done;
  }
  std::printf("%s: %zu file inputs, %lld generated (seed %llu), %.2f s, no fault\n", prog,
              seeds.size(), done, static_cast<unsigned long long>(seed), elapsed());
  return 0;
}
