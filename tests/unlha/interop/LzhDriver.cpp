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
//   lzh-driver fixture-old <folder>           inputs for the old methods
//   lzh-driver fixture-odd <folder>           archives with odd headers and hostile names
//   lzh-driver old <lh1|lz4|lzs|lz5> <0|1|2> <file> <archive> [data-first]
//       one member holding <file> in an old method, with a header of that
//       level; data-first: matches prefer the data's bytes over the ring's
//       start content
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "platform/Cp932.h"
#include "tests/unlha/codec/OldMethodEncoders.h"
#include "tests/unlha/format/HandBuilt.h"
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

int testAll(const std::string& path) {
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

// ring.bin opens with what the rings start with (zeros, blanks, runs and
// sequences of byte values), so that matches reach into them; text.txt is
// long enough for -lh1-'s tree to be rebuilt several times.
int fixtureOld(const fs::path& root) {
  std::mt19937 rng(1986);
  std::string ring(18, '\0');
  ring += std::string(60, ' ');
  for (int v = 0; v < 256; ++v) ring += std::string(13, char(v));
  for (int v = 0; v < 256; ++v) ring.push_back(char(v));
  for (int v = 255; v >= 0; --v) ring.push_back(char(v));
  ring += std::string(128, '\0') + "LArc and LHarc\n";
  for (int i = 0; i < 3000; ++i) ring.push_back(char(rng() % 7 == 0 ? rng() : 'a' + rng() % 4));
  static const char* words[] = {"LHarc", "LArc", "old", "archive", "the", "of", "DOS", "1989"};
  std::string text;
  while (text.size() < 120000) {
    text += words[rng() % 8];
    text += rng() % 10 == 0 ? "\r\n" : " ";
  }
  writeFile(root / "ring.bin", ring);
  writeFile(root / "text.txt", text);
  return 0;
}

// Archives as real old archivers wrote them, and hostile ones: one file
// each in <folder>.
int fixtureOdd(const fs::path& root) {
  const uint32_t dosStamp = (0x5264u << 16) | 0x28C4u;
  auto stored = [&](const std::string& name, const std::string& data) {
    return test::level0Header("-lh0-", uint32_t(data.size()), uint32_t(data.size()), dosStamp, 0x20, name,
                              test::crcOf(data)) + data;
  };
  // A link as LHa for UNIX stores it: "name|target", mode 0120777 in the
  // level-0 Unix area.
  auto link = [&](const std::string& name, const std::string& target) {
    std::string unixArea = "U";
    unixArea.push_back(0);
    appendLe32(unixArea, 1614834368);
    appendLe16(unixArea, 0120777);
    appendLe16(unixArea, 1000);
    appendLe16(unixArea, 1000);
    return test::level0Header("-lhd-", 0, 0, dosStamp, 0x20, name + "|" + target, 0, unixArea);
  };
  const std::string end(1, '\0');
  fs::create_directories(root);
  // LHa for OS-9/68K: the level-2 size field is 2 bytes short, no header CRC.
  const std::string data = "written on OS-9\n";
  std::string os9 = test::level2Header("-lh0-", uint32_t(data.size()), uint32_t(data.size()), 1614834368,
                                       test::crcOf(data), 'K', {test::Ext{0x01, "os9.txt"}});
  putLe16(reinterpret_cast<uint8_t*>(os9.data()), uint16_t(os9.size() - 2));
  writeFile(root / "os9.lzh", os9 + data + stored("after.txt", "after\n") + end);
  writeFile(root / "comment.lzh", stored(std::string("amiga.txt\0a file comment", 25), "Amiga\n") + end);
  writeFile(root / "nameless-folder.lzh",
            test::level0Header("-lhd-", 0, 0, dosStamp, 0x10, "", 0) + stored("after.txt", "after\n") + end);
  writeFile(root / "absolute.lzh", stored("/abs.txt", "1\n") + stored("\\win\\w.txt", "2\n") +
                                       stored("/Volume/dir/v.txt", "3\n") + stored("fine.txt", "4\n") + end);
  writeFile(root / "climbing.lzh", stored("..\\escaped.txt", "1\n") + stored("a\\..\\..\\up.txt", "2\n") +
                                       stored("a\\..\\b.txt", "3\n") + stored("fine.txt", "4\n") + end);
  writeFile(root / "links.lzh", stored("sub\\a.txt", "a\n") + link("sub/rel", "a.txt") + link("into", "sub") +
                                    link("up", "../outside") + link("abs", "/tmp") + stored("into/b.txt", "b\n") +
                                    stored("last.txt", "z\n") + end);
  writeFile(root / "control.lzh", stored("\x1b]2;owned\x07.txt", "1\n") + stored("csi\xC2\x9B" "2J.txt", "2\n") + end);
  return 0;
}

int oldMethodArchive(const std::string& method, int level, const fs::path& input,
                     const std::string& archivePath, bool dataFirst) {
  const std::string original = slurp(input);
  const std::vector<uint8_t> bytes(original.begin(), original.end());
  std::string packed = original;
  test::OldEncodeOptions options;
  options.preferUnwritten = !dataFirst;
  auto encodeAs = [&](OldMethod m) {
    std::vector<uint8_t> stream = test::encodeOldMethod(m, bytes, options);
    packed.assign(stream.begin(), stream.end());
  };
  if (method == "lh1") encodeAs(OldMethod::Lh1);
  else if (method == "lzs") encodeAs(OldMethod::Lzs);
  else if (method == "lz5") encodeAs(OldMethod::Lz5);
  else if (method != "lz4") return fail("unknown method " + method);
  const std::string id = "-" + method + "-";
  const std::string name = input.filename().string();
  const uint16_t crc = test::crcOf(original);
  const uint32_t dosStamp = (0x5264u << 16) | 0x28C4u;  // 2021-03-04 05:06:08
  std::string header;
  if (level == 0)
    header = test::level0Header(id, uint32_t(packed.size()), uint32_t(original.size()), dosStamp, 0x20, name, crc);
  else if (level == 1)
    header = test::level1Header(id, uint32_t(packed.size()), uint32_t(original.size()), dosStamp, name, crc, 'M', {});
  else
    header = test::level2Header(id, uint32_t(packed.size()), uint32_t(original.size()), 1614834368, crc, 'U',
                                {test::crcExt(), test::Ext{0x01, name}});
  std::ofstream(archivePath, std::ios::binary) << header << packed << '\0';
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
  if (args.size() == 2 && args[0] == "t") return testAll(args[1]);
  if (args.size() == 3 && args[0] == "x") return extract(args[1], args[2]);
  if ((args.size() == 3 || args.size() == 4) && args[0] == "verify")
    return sameTree(args[1], args[2], args.size() == 4 && args[3] == "cp932") ? 0 : 1;
  if (args.size() == 2 && args[0] == "fixture") return fixture(args[1]);
  if (args.size() == 2 && args[0] == "fixture-ja") return fixtureJa(args[1]);
  if (args.size() == 2 && args[0] == "fixture-any") return fixtureAny(args[1]);
  if (args.size() == 2 && args[0] == "fixture-old") return fixtureOld(args[1]);
  if (args.size() == 2 && args[0] == "fixture-odd") return fixtureOdd(args[1]);
  if ((args.size() == 5 || args.size() == 6) && args[0] == "old")
    return oldMethodArchive(args[1], std::stoi(args[2]), args[3], args[4], args.size() == 6);
  std::cerr << "usage: see the comment at the top of LzhDriver.cpp\n";
  return 2;
}
