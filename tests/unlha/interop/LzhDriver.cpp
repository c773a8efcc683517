// Test-only driver over the format layer, so other LZH tools can be run
// against our archives (and ours against theirs) from a shell script.
//   lzh-driver a <archive> <5|6|7>[e<1-9>] <folder>
//       archive a folder's contents with a method (and an effort)
//   lzh-driver l <archive>                    list member paths
//   lzh-driver t <archive>                    decode every member, check CRCs
//   lzh-driver x <archive> <folder>           extract under a folder
//   lzh-driver verify <expected> <actual> [cp932]
//       compare two trees; with cp932 the actual names are CP932 bytes,
//       '_' in place of each character CP932 cannot hold
//   lzh-driver fixture <folder> | fixture-ja <folder> | fixture-any <folder>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "platform/Cp932.h"
#include "unlha/format/ArchiveReader.h"
#include "unlha/format/ArchiveWriter.h"
#include "unlha/format/FileIo.h"
#include "unlha/format/SafeExtract.h"

namespace fs = std::filesystem;
using namespace ravolk::unlha;

namespace {

int fail(const std::string& message) {
  std::cerr << "lzh-driver: " << message << "\n";
  return 1;
}

std::vector<fs::path> sortedChildren(const fs::path& dir) {
  std::vector<fs::path> children;
  for (const auto& entry : fs::directory_iterator(dir)) children.push_back(entry.path());
  std::sort(children.begin(), children.end());
  return children;
}

// Directories before their contents, names in byte order.
void collect(const fs::path& dir, const std::string& prefix, std::vector<std::pair<std::string, fs::path>>& out) {
  for (const auto& child : sortedChildren(dir)) {
    std::string stored = prefix + child.filename().string();
    out.emplace_back(stored, child);
    if (fs::is_directory(fs::symlink_status(child))) collect(child, stored + "/", out);
  }
}

int archive(const std::string& path, const std::string& methodAndEffort, const std::string& folder) {
  const int level = std::stoi(methodAndEffort);
  const size_t effortAt = methodAndEffort.find('e');
  WriterOptions options;
  options.method = level == 6 ? Method::Lh6 : level == 7 ? Method::Lh7 : Method::Lh5;
  if (effortAt != std::string::npos) options.effort = std::stoi(methodAndEffort.substr(effortAt + 1));
  std::vector<std::pair<std::string, fs::path>> entries;
  collect(folder, "", entries);
  FormatError e;
  auto sink = FileSink::create(path, &e);
  if (!sink) return fail(e.message);
  ArchiveWriter writer(*sink);
  for (const auto& [stored, host] : entries) {
    NewMember info;
    if ((e = describeHostFile(host.string(), stored, info))) return fail(e.message);
    PreparedMember prepared;
    e = info.isDirectory ? prepareDirectory(info, options, prepared)
                         : prepareHostFile(info, host.string(), options, prepared);
    if (e || (e = writer.add(prepared))) return fail(e.message);
  }
  if ((e = writer.finish()) || (e = sink->close())) return fail(e.message);
  return 0;
}

std::unique_ptr<ArchiveReader> openOrFail(const std::string& path, std::vector<Member>& members) {
  FormatError e;
  auto reader = ArchiveReader::open(path, &e);
  if (!reader) {
    fail(e.message);
    return nullptr;
  }
  if (!reader->readAll(members)) {
    fail(reader->error().message);
    return nullptr;
  }
  return reader;
}

int list(const std::string& path) {
  std::vector<Member> members;
  auto reader = openOrFail(path, members);
  if (!reader) return 1;
  for (const auto& m : members) std::cout << m.path << (m.isDirectory ? "/" : "") << "\n";
  return 0;
}

int test(const std::string& path) {
  std::vector<Member> members;
  auto reader = openOrFail(path, members);
  if (!reader) return 1;
  for (const auto& m : members) {
    DiscardSink sink;
    ExtractResult r = reader->extract(m, sink);
    if (!r.ok()) return fail(r.error.message);
  }
  std::cout << members.size() << " members OK\n";
  return 0;
}

int extract(const std::string& path, const std::string& folder) {
  std::vector<Member> members;
  auto reader = openOrFail(path, members);
  if (!reader) return 1;
  FormatError e;
  auto target = ExtractTarget::open(folder, &e);
  if (!target) return fail(e.message);
  for (const auto& m : members) {
    if (m.isSymlink) continue;
    if (m.isDirectory) {
      if ((e = target->createDirectory(m.path))) return fail(e.message);
      continue;
    }
    auto file = target->createFile(m.path, false, &e);
    if (!file) return fail(e.message);
    ExtractResult r = reader->extract(m, *file);
    if (!r.ok()) return fail(r.error.message);
    if ((e = file->finish(m.mtime, std::nullopt))) return fail(e.message);
  }
  for (const auto& m : members)
    if (m.isDirectory && (e = target->setDirectoryTime(m.path, m.mtime))) return fail(e.message);
  return 0;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every entry of `expected` is in `actual` with the same kind and bytes, and
// `actual` holds nothing more.
bool sameTree(const fs::path& expected, const fs::path& actual, bool cp932Names) {
  auto children = sortedChildren(expected);
  size_t actualCount = std::distance(fs::directory_iterator(actual), fs::directory_iterator());
  if (actualCount != children.size()) {
    std::cerr << actual << ": " << actualCount << " entries, expected " << children.size() << "\n";
    return false;
  }
  for (const auto& child : children) {
    std::string name = child.filename().string();
    if (cp932Names) name = ravolk::platform::utf8ToCp932Replacing(name, '_');
    fs::path other = actual / name;
    if (fs::is_directory(child)) {
      if (!fs::is_directory(other)) {
        std::cerr << other << ": missing folder\n";
        return false;
      }
      if (!sameTree(child, other, cp932Names)) return false;
    } else if (!fs::is_regular_file(other) || slurp(child) != slurp(other)) {
      std::cerr << other << ": missing or different\n";
      return false;
    }
  }
  return true;
}

void writeFile(const fs::path& p, const std::string& data) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << data;
}

int fixture(const fs::path& root) {
  std::mt19937_64 rng(20261220);
  std::string noise(10u << 20, '\0');
  for (size_t i = 0; i < noise.size(); i += 8) {
    uint64_t v = rng();
    for (int k = 0; k < 8; ++k) noise[i + k] = char(v >> (8 * k));
  }
  static const char* words[] = {"folder", "archive", "batch", "list", "the", "of", "into", "one",
                                "LZH", "every", "run", "log", "Photos", "97", "a", "is"};
  std::string text;
  while (text.size() < (3u << 20)) {
    text += words[rng() % 16];
    text += rng() % 12 == 0 ? ".\n" : " ";
  }
  writeFile(root / "empty.txt", "");
  writeFile(root / "one.bin", "x");
  writeFile(root / "zeros.bin", std::string(65537, '\0'));
  writeFile(root / "random.bin", noise);
  writeFile(root / "text.txt", text);
  writeFile(root / "deep/a/b/c/d/e/f/g/h/leaf.txt", "leaf\n");
  fs::create_directories(root / "deep/empty1");
  fs::create_directories(root / "deep/a/empty2");
  writeFile(root / "name with blanks.txt", "blanks\n");
  writeFile(root / "several.dots.in.name.tar.gz", "dots\n");
  writeFile(root / "README.TXT", "lhasa lower-cases such a name for some OS ids\n");
  writeFile(root / "folder with blanks/x.y.z", text.substr(0, 5000));
  // A 217-byte name would make a 256-byte header (26 + 5 CRC + 3 + 217 +
  // 5 mode), whose size byte 0 ends the archive early for libarchive.
  writeFile(root / (std::string(213, 'n') + ".txt"), "long name\n");
  return 0;
}

int fixtureJa(const fs::path& root) {
  writeFile(root / "日本語/ファイル.txt", "日本語のテキスト\n");
  writeFile(root / "表/ソース 表示.txt", "表とソ: 0x5C の二バイト目\n");
  writeFile(root / "ｶﾀｶﾅ.txt", "半角カナ\n");
  fs::create_directories(root / "空のフォルダ");
  return 0;
}

// Names CP932 cannot hold; their replaced forms are plain ASCII and unique.
int fixtureAny(const fs::path& root) {
  writeFile(root / "Café.txt", "café\n");
  writeFile(root / "Größe/Straße.dat", std::string(3000, 'x'));
  writeFile(root / "smile😀.txt", "emoji\n");
  writeFile(root / "plain.txt", "plain\n");
  fs::create_directories(root / "Øresund");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 4 && args[0] == "a") return archive(args[1], args[2], args[3]);
  if (args.size() == 2 && args[0] == "l") return list(args[1]);
  if (args.size() == 2 && args[0] == "t") return test(args[1]);
  if (args.size() == 3 && args[0] == "x") return extract(args[1], args[2]);
  if ((args.size() == 3 || args.size() == 4) && args[0] == "verify")
    return sameTree(args[1], args[2], args.size() == 4 && args[3] == "cp932") ? 0 : 1;
  if (args.size() == 2 && args[0] == "fixture") return fixture(args[1]);
  if (args.size() == 2 && args[0] == "fixture-ja") return fixtureJa(args[1]);
  if (args.size() == 2 && args[0] == "fixture-any") return fixtureAny(args[1]);
  std::cerr << "usage: see the comment at the top of LzhDriver.cpp\n";
  return 2;
}
