// Writes the fuzzer's seed corpus: small archives from our writer and
// hand-built headers of every level.   unlha_make_fuzz_corpus <folder>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/unlha/format/HandBuilt.h"
#include "unlha/format/ArchiveWriter.h"

using namespace ravolk::unlha;
using test::Ext;

namespace {

// The text repeats whole phrases, and ours() stores it twice over, so the packing methods have
// long matches to encode.
const std::string kText =
    "Ravolk packs every folder of a batch list into one LZH archive. "
    "Ravolk packs every folder, every folder, every folder of the list.\n";

// The folder must already exist, because ofstream creates the file but no directories. Binary mode
// keeps each 0x0A byte of an archive as it is on platforms that translate line ends.
void save(const std::string& folder, const std::string& name, const std::string& bytes) {
  std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
}

std::string ours(Method method, bool withFolder) {
  WriterOptions options;
  options.method = method;
  StringSink sink;
  ArchiveWriter writer(sink);
  auto add = [&](NewMember info, const std::string& data) {
    PreparedMember p;
    // A directory is prepared without its data argument. Writing comes second: writer.add runs
    // only when preparing gave no error, and a failed member is reported while the ones after it
    // are still tried.
    FormatError e = info.isDirectory ? prepareDirectory(info, options, p) : prepareBytes(info, data, options, p);
    if (e || writer.add(p)) std::cerr << "cannot add " << info.path << ": " << e.message << "\n";
  };
  NewMember text{"text.txt", false, 1614834368, kDosArchive, uint16_t(0100644)};
  add(text, kText + kText);
  if (withFolder) {
    // In CP932 the second byte of both 表 and ソ is 0x5C, the backslash, so these names catch code
    // that splits a path byte by byte.
    add(NewMember{"表", true, 1614834368, kDosDirectory, uint16_t(040755)}, "");
    add(NewMember{"表/ソ.txt", false, 1614834368, kDosArchive | kDosReadOnly, std::nullopt}, "123456789");
    add(NewMember{"empty", false, 0, kDosArchive, std::nullopt}, "");
    // A name CP932 cannot hold: the UTF-16 name headers 0x44 and 0x45.
    add(NewMember{"Größe/Café😀.txt", false, 1614834368, kDosArchive, std::nullopt}, "café");
  }
  // The archive has to be finished before sink.bytes is copied out as the result.
  writer.finish();
  return sink.bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: unlha_make_fuzz_corpus <folder>\n";
    return 2;
  }
  const std::string folder = argv[1];
  save(folder, "ours-lh5.lzh", ours(Method::Lh5, true));
  save(folder, "ours-lh6.lzh", ours(Method::Lh6, false));
  save(folder, "ours-lh7.lzh", ours(Method::Lh7, false));

  const std::string data = "123456789";
  // 0xBB3D is the CRC-16 of the nine bytes "123456789", so the stored data of the hand-built
  // members matches its header.
  const uint16_t crc = 0xBB3D;
  // Date in the high word, time in the low: 0x5264 is 41 years after 1980, month 3, day 4, and
  // 0x28C4 is 5 h, 6 min, 4 two-second units, thus 2021-03-04 05:06:08.
  const uint32_t dos = (0x5264u << 16) | 0x28C4u;
  std::string unixArea = "U";
  // The zero is pushed on its own, since a NUL inside a literal would end the string there. The
  // area comes to 12 bytes: 1 + 1 + 4 + 2 + 4.
  unixArea.push_back(0);
  appendLe32(unixArea, 1700000000);
  appendLe16(unixArea, 0100644);
  appendLe32(unixArea, 0);
  // -lh0- stores data unpacked, hence 9 for both sizes. The -lhd- folder has no data, so the
  // closing zero byte, which ends the archive, follows its header directly.
  save(folder, "level0.lzh",
       test::level0Header("-lh0-", 9, 9, dos, 0x20, "dir\\a.txt", crc, unixArea) + data +
           test::level0Header("-lhd-", 0, 0, dos, 0x10, "dir\\", 0) + std::string(1, '\0'));
  std::string mtime;
  appendLe32(mtime, 1600000000);
  std::string attr;
  appendLe16(attr, 0x21);
  // 0xFF separates folders in ext 0x02, giving d1/d2/. The literal is split because the d of "d2"
  // is a hex digit and would otherwise be read as part of the \xFF escape.
  save(folder, "level1.lzh",
       test::level1Header("-lh0-", 9, 9, dos, "b.txt", crc, 'U',
                          {test::crcExt(), Ext{0x02, "d1\xFF" "d2\xFF"}, Ext{0x54, mtime}, Ext{0x40, attr}}) +
           data + std::string(1, '\0'));
  std::string fileTimes(24, '\x01'), sizes, mode, link;
  appendLe64(sizes, 9);
  appendLe64(sizes, 9);
  appendLe16(mode, 0100600);
  // 0120777 is the Unix mode of a symbolic link; the second member below pairs it with a
  // "name|target" name.
  appendLe16(link, 0120777);
  // Level 2 takes Unix seconds where levels 0 and 1 take the DOS stamp. The 64-bit sizes in ext
  // 0x42 repeat the header's 9 and 9, so the two agree.
  save(folder, "level2-extensions.lzh",
       test::level2Header("-lh0-", 9, 9, 1600000000, crc, 'W',
                          {test::crcExt(), Ext{0x01, "c.txt"}, Ext{0x41, fileTimes}, Ext{0x42, sizes},
                           Ext{0x50, mode}, Ext{0x3F, "comment"}}) +
           data +
           test::level2Header("-lhd-", 0, 0, 1600000000, 0, 'U',
                              {test::crcExt(), Ext{0x01, "l|target"}, Ext{0x50, link}}) +
           std::string(1, '\0'));
  save(folder, "level3.lzh",
       test::level3Header("-lh0-", 9, 9, 1600000000, crc, 'U', {test::crcExt(), Ext{0x01, "e.txt"}}) + data +
           std::string(1, '\0'));
  // Without ext 0x00 nothing guards the header, so mutations stay valid.
  save(folder, "level2-no-crc.lzh",
       test::level2Header("-lh0-", 9, 9, 1600000000, crc, 'U', {Ext{0x01, "f.txt"}, Ext{0x02, "g\xFF"}}) +
           data + std::string(1, '\0'));
  save(folder, "level1-no-crc.lzh",
       test::level1Header("-lh0-", 9, 9, dos, "h.txt", crc, 'U', {Ext{0x02, "i\xFF"}, Ext{0x54, mtime}}) + data +
           std::string(1, '\0'));
  return 0;
}
