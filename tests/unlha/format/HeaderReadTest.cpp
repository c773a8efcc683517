// The reader against headers of every level built from the format's tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "tests/unlha/format/ArchiveBytes.h"
#include "tests/unlha/format/HandBuilt.h"

namespace ravolk::unlha {
namespace {

using test::crcExt;
using test::Ext;
using test::extractMember;
using test::listArchive;

// Feeds hand-built archives to the reader and checks what it lists, unpacks or refuses. Apart from
// the check of the CRC helper, a test joins headers from the level builders with kData, usually
// closes the archive with a zero byte, and passes the string to listArchive or extractMember. It
// then compares the members, the error kind or the unpacked bytes with fixed values. The damaged
// cases start from a good archive or header and change one field, so the byte offsets used there
// depend on the builders' layout.
const std::string kData = "123456789";
// The well-known CRC-16 check value for the string "123456789".
constexpr uint16_t kDataCrc = 0xBB3D;
// 2021-03-04 05:06:08 as an MS-DOS stamp (time 0x28C4, date 0x5264).
constexpr uint32_t kDosStamp = (0x5264u << 16) | 0x28C4u;
// The same moment as kDosStamp, read as UTC: 1614816000 for midnight plus 18368 seconds for
// 05:06:08. DOS stamps count in steps of two seconds, so the even second survives the conversion.
constexpr int64_t kStampUtc = 1614834368;

class HeaderReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // DOS stamps are local time; pin the zone so the expected values hold.
    setenv("TZ", "UTC0", 1);
    // Makes the C library take up the changed TZ.
    tzset();
  }
};

// The builders seal headers with crcOf, so a fault there would show up as odd failures in the
// other tests; this one points at the cause.
TEST_F(HeaderReadTest, CrcCheckValue) {
  EXPECT_EQ(test::crcOf(kData), kDataCrc);
}

TEST_F(HeaderReadTest, Level0WithBackslashPathAndUnixArea) {
  // The area holds 'U', a zero byte, the time, the mode and two ids, 12 bytes in all.
  std::string unixArea = "U";
  unixArea.push_back(0);
  appendLe32(unixArea, 1700000000);
  appendLe16(unixArea, 0100640);
  appendLe16(unixArea, 1000);
  appendLe16(unixArea, 1000);
  std::string archive =
      test::level0Header("-lh0-", 9, 9, kDosStamp, 0x21, "sub\\a.txt", kDataCrc) + kData +
      test::level0Header("-lh0-", 9, 9, kDosStamp, 0x20, "b.txt", kDataCrc, unixArea) + kData +
      test::level0Header("-lhd-", 0, 0, kDosStamp, 0x10, "sub\\", 0) + std::string(1, '\0');
  auto listing = listArchive(archive);
  ASSERT_FALSE(listing.error) << listing.error.message;
  ASSERT_EQ(listing.members.size(), 3u);
  const Member& a = listing.members[0];
  EXPECT_EQ(a.path, "sub/a.txt");
  EXPECT_EQ(a.headerLevel, 0);
  EXPECT_EQ(a.mtime, kStampUtc);
  EXPECT_EQ(a.dosAttribute, 0x21);
  // The first member has no Unix area, so its mode stays unset and its time comes from the DOS
  // stamp. The second has one, and its time there wins over the stamp.
  EXPECT_FALSE(a.unixMode);
  const Member& b = listing.members[1];
  EXPECT_EQ(b.mtime, 1700000000);
  EXPECT_EQ(b.unixMode, 0100640);
  EXPECT_EQ(b.osId, 'U');
  EXPECT_TRUE(listing.members[2].isDirectory);
  // The trailing separator of a stored folder name is dropped.
  EXPECT_EQ(listing.members[2].path, "sub");
  EXPECT_EQ(extractMember(archive, 0), kData);
  EXPECT_EQ(extractMember(archive, 1), kData);
}

TEST_F(HeaderReadTest, Level1WithFolderExtensionAndUnixTime) {
  std::string unixTime;
  appendLe32(unixTime, 1600000000);
  // 0xFF separates folder names. The literal is split because a hex escape would otherwise take
  // the following "d2" as more digits.
  std::string dir = "d1\xFF" "d2\xFF";
  std::string archive =
      test::level1Header("-lh0-", 9, 9, kDosStamp, "a.txt", kDataCrc, 'U',
                         {crcExt(), Ext{0x02, dir}, Ext{0x54, unixTime}, Ext{0x7E, "unknown"}}) +
      kData + test::level1Header("-lh0-", 9, 9, kDosStamp, "plain", kDataCrc, 'M', {}) + kData +
      std::string(1, '\0');
  auto listing = listArchive(archive);
  ASSERT_FALSE(listing.error) << listing.error.message;
  ASSERT_EQ(listing.members.size(), 2u);
  EXPECT_EQ(listing.members[0].path, "d1/d2/a.txt");
  // The header stores 40, the data plus a chain of 5 + 9 + 7 + 10 = 31 bytes. The reader has to
  // take the chain off to get back to 9.
  EXPECT_EQ(listing.members[0].packedSize, 9u);
  // The Unix time extension wins over the DOS stamp in the base header. The second member has no
  // extension, so its stamp counts.
  EXPECT_EQ(listing.members[0].mtime, 1600000000);
  EXPECT_EQ(listing.members[0].osId, 'U');
  EXPECT_EQ(listing.members[1].path, "plain");
  EXPECT_EQ(listing.members[1].mtime, kStampUtc);
  EXPECT_EQ(extractMember(archive, 0), kData);
  EXPECT_EQ(extractMember(archive, 1), kData);
}

TEST_F(HeaderReadTest, Level2AttributesModeAndSymlink) {
  std::string attr, mode, linkMode;
  appendLe16(attr, 0x03);
  appendLe16(mode, 0100600);
  // 0120777 has the file type bits of a symbolic link. They make the -lhd- member below a link,
  // though that method otherwise marks a folder.
  appendLe16(linkMode, 0120777);
  std::string archive =
      test::level2Header("-lh0-", 9, 9, kStampUtc, kDataCrc, 'U',
                         {crcExt(), Ext{0x01, "r.txt"}, Ext{0x40, attr}, Ext{0x50, mode}}) +
      kData +
      test::level2Header("-lhd-", 0, 0, kStampUtc, 0, 'U',
                         {crcExt(), Ext{0x01, "link|../target"}, Ext{0x02, "d\xFF"}, Ext{0x50, linkMode}}) +
      std::string(1, '\0');
  auto listing = listArchive(archive);
  ASSERT_FALSE(listing.error) << listing.error.message;
  ASSERT_EQ(listing.members.size(), 2u);
  EXPECT_EQ(listing.members[0].dosAttribute, 0x03);
  EXPECT_EQ(listing.members[0].unixMode, 0100600);
  EXPECT_EQ(listing.members[0].mtime, kStampUtc);
  const Member& link = listing.members[1];
  EXPECT_TRUE(link.isSymlink);
  EXPECT_FALSE(link.isDirectory);
  // The stored name is "link|../target": the part before the bar is the name, the part after it
  // the target. The folder extension is put in front of the name only.
  EXPECT_EQ(link.path, "d/link");
  EXPECT_EQ(link.linkTarget, "../target");
}

TEST_F(HeaderReadTest, Level3) {
  // Extension sizes take four bytes at this level, so this also checks that the chain is walked
  // with the wider field.
  std::string archive = test::level3Header("-lh0-", 9, 9, kStampUtc, kDataCrc, 'U',
                                           {crcExt(), Ext{0x01, "three"}, Ext{0x02, "x\xFF"}}) +
                        kData + std::string(1, '\0');
  auto listing = listArchive(archive);
  ASSERT_FALSE(listing.error) << listing.error.message;
  ASSERT_EQ(listing.members.size(), 1u);
  EXPECT_EQ(listing.members[0].path, "x/three");
  EXPECT_EQ(listing.members[0].headerLevel, 3);
  EXPECT_EQ(extractMember(archive, 0), kData);
}

TEST_F(HeaderReadTest, Level2SizeWithLowByteZeroIsNotTheEnd) {
  // Another tool's header of exactly 256 bytes: its first byte is 0.
  std::string name(256 - 26 - 5 - 3, 'n');
  // The name is 222 bytes long: 256 less the 26 fixed bytes, 5 for the CRC extension and 3 around
  // the name. The size field is then 00 01, and its first byte looks like the end marker.
  std::string header = test::level2Header("-lh0-", 9, 9, kStampUtc, kDataCrc, 'U',
                                          {crcExt(), Ext{0x01, name}});
  ASSERT_EQ(header.size(), 256u);
  ASSERT_EQ(header[0], '\0');
  auto listing = listArchive(header + kData + std::string(1, '\0'));
  ASSERT_FALSE(listing.error) << listing.error.message;
  ASSERT_EQ(listing.members.size(), 1u);
  EXPECT_EQ(listing.members[0].path, name);
}

TEST_F(HeaderReadTest, Cp932NamesWhoseSecondByteIsBackslash) {
  // 表 = 95 5C and ソ = 83 5C: the 0x5C is not a separator.
  std::string hyo = "\x95\x5C", so = "\x83\x5C";
  // The first name is stored as 95 5C 5C 83 5C and ".txt". Only the middle 5C stands alone and
  // separates; the other two are the second halves of characters.
  std::string archive =
      test::level0Header("-lh0-", 9, 9, kDosStamp, 0x20, hyo + "\\" + so + ".txt", kDataCrc) + kData +
      test::level2Header("-lh0-", 9, 9, kStampUtc, kDataCrc, 'U',
                         {crcExt(), Ext{0x01, so}, Ext{0x02, hyo + "\xFF"}}) +
      kData + std::string(1, '\0');
  auto listing = listArchive(archive);
  ASSERT_FALSE(listing.error) << listing.error.message;
  ASSERT_EQ(listing.members.size(), 2u);
  EXPECT_EQ(listing.members[0].path, "表/ソ.txt");
  EXPECT_EQ(listing.members[1].path, "表/ソ");
  EXPECT_TRUE(listing.members[1].pathDecoded);
}

TEST_F(HeaderReadTest, NamesThatAreNotCp932) {
  std::string utf8Page;
  // 65001 is the code page number of UTF-8.
  appendLe32(utf8Page, 65001);
  std::string archive =
      // "à" is C3 A0 in UTF-8; A0 is no CP932 character.
      test::level2Header("-lh0-", 9, 9, kStampUtc, kDataCrc, 'U', {crcExt(), Ext{0x01, "\xC3\xA0.txt"}}) +
      kData +
      test::level2Header("-lh0-", 9, 9, kStampUtc, kDataCrc, 'U', {crcExt(), Ext{0x01, "a\x81"}}) +
      kData +
      // "é" (C3 A9) is also two CP932 katakana; the code-page extension decides.
      test::level2Header("-lh0-", 9, 9, kStampUtc, kDataCrc, 'U',
                         {crcExt(), Ext{0x01, "\xC3\xA9"}, Ext{0x46, utf8Page}}) +
      kData + test::level2Header("-lh0-", 9, 9, kStampUtc, kDataCrc, 'U', {crcExt(), Ext{0x01, "\xC3\xA9"}}) +
      kData + std::string(1, '\0');
  auto listing = listArchive(archive);
  ASSERT_FALSE(listing.error) << listing.error.message;
  ASSERT_EQ(listing.members.size(), 4u);
  EXPECT_EQ(listing.members[0].path, "à.txt");
  EXPECT_TRUE(listing.members[0].pathDecoded);
  // 81 opens a two-byte CP932 character but nothing follows it, and it is not valid UTF-8 either.
  // The path shows U+FFFD (EF BF BD) in its place, and pathDecoded reports the loss.
  EXPECT_EQ(listing.members[1].path, "a\xEF\xBF\xBD");
  EXPECT_FALSE(listing.members[1].pathDecoded);
  EXPECT_EQ(listing.members[2].path, "é");
  // The same two bytes as the member before, but without the code-page extension, so they are read
  // as CP932.
  EXPECT_EQ(listing.members[3].path, "ﾃｩ");
}

TEST_F(HeaderReadTest, Utf16NamesArePreferredWhenTheyAreReadable) {
  // Writes each UTF-16 unit low byte first, as the extensions store it.
  auto le = [](const std::u16string& text) {
    std::string out;
    for (char16_t u : text) out += std::string{char(u & 0xFF), char(u >> 8)};
    return out;
  };
  // In extension 0x45 the unit FFFF separates folders, as 0xFF does in 0x02. The payload "C\0a" is
  // given as a plain literal, so the string ends at the NUL and holds one byte, an odd length. In
  // the surrogate case 3D D8 is the high half D83D, followed by '.' and not by a low half.
  struct Case {
    std::vector<Ext> names;
    std::string path;
  } cases[] = {
      {{Ext{0x01, "Caf_.txt"}, Ext{0x44, le(u"Café.txt")}}, "Café.txt"},
      // Each part the UTF-16 headers leave out comes from its CP932 header.
      {{Ext{0x01, "a.txt"}, Ext{0x02, "\x95\x5C\xFF"}, Ext{0x44, le(u"ä.txt")}}, "表/ä.txt"},
      {{Ext{0x01, "\x83\x5C"}, Ext{0x02, "Gr__e\xFF"}, Ext{0x45, le(u"Größe\uFFFFx\uFFFF")}}, "Größe/x/ソ"},
      // Unreadable UTF-16 (odd length, a lone surrogate, a NUL): the CP932 name.
      {{Ext{0x01, "Caf_.txt"}, Ext{0x44, "C\0a"}}, "Caf_.txt"},
      {{Ext{0x01, "a_.txt"}, Ext{0x44, le(u"a") + "\x3D\xD8" + le(u".txt")}}, "a_.txt"},
      {{Ext{0x01, "b_.txt"}, Ext{0x44, le(u"b") + std::string(2, '\0') + le(u".txt")}}, "b_.txt"},
  };
  for (const Case& c : cases) {
    std::vector<Ext> exts = {crcExt()};
    // The CRC extension has to stay in front, since the builder seals it only there.
    exts.insert(exts.end(), c.names.begin(), c.names.end());
    const std::string archive =
        test::level2Header("-lh0-", 9, 9, kStampUtc, kDataCrc, 'U', exts) + kData + std::string(1, '\0');
    auto listing = listArchive(archive);
    ASSERT_FALSE(listing.error) << c.path << ": " << listing.error.message;
    ASSERT_EQ(listing.members.size(), 1u);
    EXPECT_EQ(listing.members[0].path, c.path);
    // A fall back to the CP932 name still counts as decoded, because that name is readable in
    // full.
    EXPECT_TRUE(listing.members[0].pathDecoded) << c.path;
  }
}

TEST_F(HeaderReadTest, DangerousNamesAreListedAsStored) {
  // Refusing them is the extractor's job; the listing shows what is there.
  std::string archive =
      test::level0Header("-lh0-", 9, 9, kDosStamp, 0x20, "..\\evil", kDataCrc) + kData +
      test::level2Header("-lh0-", 9, 9, kStampUtc, kDataCrc, 'U', {crcExt(), Ext{0x01, "passwd"}, Ext{0x02, "\xFF" "etc\xFF"}}) +
      kData + std::string(1, '\0');
  auto listing = listArchive(archive);
  ASSERT_FALSE(listing.error) << listing.error.message;
  ASSERT_EQ(listing.members.size(), 2u);
  EXPECT_EQ(listing.members[0].path, "../evil");
  // The folder payload starts with a separator, so its first part is empty and the path comes out
  // absolute.
  EXPECT_EQ(listing.members[1].path, "/etc/passwd");
}

// Running out of bytes at a member boundary ends the archive as cleanly as the zero byte does, and
// what follows that byte is not read as a member.
TEST_F(HeaderReadTest, EndOfArchive) {
  std::string member = test::level0Header("-lh0-", 9, 9, kDosStamp, 0x20, "a", kDataCrc) + kData;
  struct Case {
    const char* what;
    std::string bytes;
    size_t members;
  } cases[] = {
      {"empty input", "", 0},
      {"only the end marker", std::string(1, '\0'), 0},
      {"no end marker", member, 1},
      {"bytes after the end marker", member + std::string(1, '\0') + "junk", 1},
  };
  for (const auto& c : cases) {
    auto listing = listArchive(c.bytes);
    EXPECT_FALSE(listing.error) << c.what << ": " << listing.error.message;
    EXPECT_EQ(listing.members.size(), c.members) << c.what;
  }
}

TEST_F(HeaderReadTest, DamagedArchives) {
  std::string good = test::level2Header("-lh0-", 9, 9, kStampUtc, kDataCrc, 'U',
                                        {crcExt(), Ext{0x01, "a.txt"}}) + kData;
  std::string badHeaderCrc = good;
  // Offset 27 is the low byte of the header CRC, after 26 fixed bytes and the extension's type.
  badHeaderCrc[27] ^= 1;
  std::string badChecksum = test::level0Header("-lh0-", 9, 9, kDosStamp, 0x20, "a", kDataCrc) + kData;
  badChecksum[1] ^= 1;
  // The header itself is sound; only nine bytes of data follow where nearly 4 GiB are announced.
  std::string hugePacked = test::level2Header("-lh0-", 0xFFFFFFF0u, 9, kStampUtc, kDataCrc, 'U',
                                              {crcExt(), Ext{0x01, "a.txt"}}) + kData;
  std::string skipTooSmall = test::level1Header("-lh0-", 0, 9, kDosStamp, "a", kDataCrc, 'U',
                                                {crcExt(), Ext{0x01, "long-name.txt"}});
  // Offset 7 is the skip size, after H, the checksum and the method. The chain takes 5 + 16 = 21
  // bytes, so 3 cannot hold it.
  putLe32(reinterpret_cast<uint8_t*>(skipTooSmall.data()) + 7, 3);  // less than the chain
  // The base checksum is redone so that it does not give the damage away before the skip size is
  // looked at.
  skipTooSmall[1] = char(test::checksum(skipTooSmall, 2, uint8_t(skipTooSmall[0]) + 2));
  std::string shortExt = test::level2Header("-lh0-", 9, 9, kStampUtc, kDataCrc, 'U',
                                            {Ext{0x01, "a.txt"}}, false) + kData;
  // Offset 24 holds the size of the first extension. The type byte and the next-size field already
  // need 3 bytes, so 2 is impossible. The header is built without a CRC extension, so the change
  // leaves no stale CRC behind.
  putLe16(reinterpret_cast<uint8_t*>(shortExt.data()) + 24, 2);  // an extension of 2 bytes
  std::string extPastHeader = good;
  // The whole header is only 26 + 5 + 8 = 39 bytes long, so an extension of 200 runs past it.
  putLe16(reinterpret_cast<uint8_t*>(extPastHeader.data()) + 24, 200);
  std::string level4 = good;
  // Offset 20 is the level byte.
  level4[20] = 4;
  std::string noName = test::level2Header("-lh0-", 9, 9, kStampUtc, kDataCrc, 'U', {crcExt()}) + kData;
  std::string nameOverrun = test::level0Header("-lh0-", 9, 9, kDosStamp, 0x20, "abc", kDataCrc) + kData;
  // Offset 21 is the name length. The header is 27 bytes long, far too short for a name of 200,
  // and the checksum is redone so that the length is what fails.
  nameOverrun[21] = char(200);
  nameOverrun[1] = char(test::checksum(nameOverrun, 2, uint8_t(nameOverrun[0]) + 2));

  struct Case {
    const char* what;
    std::string bytes;
    ErrorKind kind;
    size_t membersBefore;
  } cases[] = {
      {"not an archive", "PK\x03\x04 this is a zip file, not LZH", ErrorKind::NotArchive, 0},
      {"header CRC", badHeaderCrc, ErrorKind::Corrupt, 0},
      {"level-0 checksum", badChecksum, ErrorKind::Corrupt, 0},
      {"packed size past the end", hugePacked, ErrorKind::Corrupt, 0},
      {"level-1 skip size smaller than its chain", skipTooSmall, ErrorKind::Corrupt, 0},
      {"extension shorter than its own fields", shortExt, ErrorKind::Corrupt, 0},
      {"extension past the header", extPastHeader, ErrorKind::Corrupt, 0},
      {"unknown level", level4, ErrorKind::Unsupported, 0},
      {"no name", noName, ErrorKind::Corrupt, 0},
      {"name past the header", nameOverrun, ErrorKind::Corrupt, 0},
      {"garbage after a member", good + "garbage that is not a header", ErrorKind::Corrupt, 1},
  };
  for (const auto& c : cases) {
    auto listing = listArchive(c.bytes);
    EXPECT_EQ(listing.error.kind, c.kind) << c.what << ": " << listing.error.message;
    EXPECT_FALSE(listing.error.message.empty()) << c.what;
    // Members read before the damage stay in the listing: the last case still lists its good first
    // member.
    EXPECT_EQ(listing.members.size(), c.membersBefore) << c.what;
  }
}

TEST_F(HeaderReadTest, EveryTruncationIsAnErrorOrACleanEnd) {
  std::string archive =
      test::level1Header("-lh0-", 9, 9, kDosStamp, "a.txt", kDataCrc, 'U', {crcExt(), Ext{0x02, "d\xFF"}}) +
      kData + test::level2Header("-lh0-", 9, 9, kStampUtc, kDataCrc, 'U', {crcExt(), Ext{0x01, "b"}}) +
      kData + std::string(1, '\0');
  // The first match of kData is the first member's data, so this is the boundary between the two
  // members.
  size_t firstEnd = archive.find(kData) + kData.size();
  // Stops short of archive.size() - 1, because dropping only the end marker leaves a complete
  // second member and is a clean end.
  for (size_t length = 1; length < archive.size() - 1; ++length) {
    auto listing = listArchive(archive.substr(0, length));
    // The method id takes up bytes 2 to 6, so it is whole only from length 7 on.
    if (length < 7) {
      EXPECT_EQ(listing.error.kind, ErrorKind::NotArchive) << length;  // no method id yet
    } else if (length == firstEnd) {
      EXPECT_FALSE(listing.error) << length;  // cut exactly between members
      EXPECT_EQ(listing.members.size(), 1u);
    } else {
      EXPECT_EQ(listing.error.kind, ErrorKind::Corrupt) << "cut at " << length;
    }
  }
}

// LHa for OS-9/68K: a level-2 size field 2 bytes short of the chain, no
// header CRC. Accepted only with OS id 'K' and only up to 2 bytes short.
TEST_F(HeaderReadTest, Os9HeaderSizeTwoBytesShort) {
  auto os9 = [](uint8_t osId, int shortBy) {
    std::string h = test::level2Header("-lh0-", 9, 9, kStampUtc, kDataCrc, osId,
                                       {Ext{0x01, "os9.txt"}, Ext{0x50, std::string("\xA4\x81", 2)}});
    // The header is built whole and only its stated size is lowered. It is 26 + 10 + 5 = 41 bytes
    // long, so with shortBy 2 it claims 39, and the last next-size field falls outside.
    putLe16(reinterpret_cast<uint8_t*>(h.data()), uint16_t(h.size() - shortBy));
    // A second member follows to show that the reader finds the true end of the chain. If it
    // trusted the stated size, the data and the next header would be read two bytes early.
    return h + kData + test::level0Header("-lh0-", 9, 9, kDosStamp, 0x20, "next.txt", kDataCrc) + kData +
           std::string(1, '\0');
  };
  for (int shortBy : {0, 1, 2}) {
    const std::string archive = os9('K', shortBy);
    auto listing = listArchive(archive);
    ASSERT_FALSE(listing.error) << shortBy << ": " << listing.error.message;
    ASSERT_EQ(listing.members.size(), 2u);
    EXPECT_EQ(listing.members[0].path, "os9.txt");
    // The payload A4 81 is 0x81A4 in little-endian order, which is 0100644 in octal.
    EXPECT_EQ(listing.members[0].unixMode, 0100644);
    EXPECT_EQ(extractMember(archive, 0), kData);
    EXPECT_EQ(listing.members[1].path, "next.txt");
  }
  // One byte past the tolerance with the right OS id, then a permitted shortfall with another id:
  // both conditions have to hold.
  EXPECT_EQ(listArchive(os9('K', 3)).error.kind, ErrorKind::Corrupt);
  EXPECT_EQ(listArchive(os9('U', 2)).error.kind, ErrorKind::Corrupt);
}

TEST_F(HeaderReadTest, NameBeforeANulAndTheCommentAfterIt) {
  // The lengths are given because a string made from a plain literal would end at the NUL. The
  // first is 9 + 1 + 10 + 2 = 22 bytes, the second 7 + 1 + 6 = 14. The third member carries its
  // comment in extension 0x3F.
  std::string archive =
      test::level0Header("-lh0-", 9, 9, kDosStamp, 0x20, std::string("amiga.txt\0A comment \x95\x5C", 22), kDataCrc) +
      kData +
      test::level2Header("-lh0-", 9, 9, kStampUtc, kDataCrc, 'A',
                         {crcExt(), Ext{0x01, std::string("two.txt\0second", 14)}}) +
      kData +
      test::level2Header("-lh0-", 9, 9, kStampUtc, kDataCrc, 'W', {crcExt(), Ext{0x01, "c.txt"}, Ext{0x3F, "third"}}) +
      kData + std::string(1, '\0');
  auto listing = listArchive(archive);
  ASSERT_FALSE(listing.error) << listing.error.message;
  ASSERT_EQ(listing.members.size(), 3u);
  EXPECT_EQ(listing.members[0].path, "amiga.txt");
  // The comment is decoded from CP932 as names are: 95 5C becomes one character.
  EXPECT_EQ(listing.members[0].comment, "A comment 表");
  EXPECT_EQ(listing.members[1].path, "two.txt");
  EXPECT_EQ(listing.members[1].comment, "second");
  EXPECT_EQ(listing.members[2].comment, "third");
}

TEST_F(HeaderReadTest, FolderEntryWithAnEmptyNameIsRead) {
  std::string archive = test::level0Header("-lhd-", 0, 0, kDosStamp, 0x10, "", 0) +
                        test::level0Header("-lh0-", 9, 9, kDosStamp, 0x20, "after.txt", kDataCrc) + kData +
                        std::string(1, '\0');
  auto listing = listArchive(archive);
  ASSERT_FALSE(listing.error) << listing.error.message;
  // The nameless folder does not stop the reader; the file after it is listed too.
  ASSERT_EQ(listing.members.size(), 2u);
  EXPECT_TRUE(listing.members[0].isDirectory);
  EXPECT_EQ(listing.members[0].path, "");
  // A file with no name is still damage.
  std::string noName = test::level0Header("-lh0-", 9, 9, kDosStamp, 0x20, "", kDataCrc) + kData;
  EXPECT_EQ(listArchive(noName).error.kind, ErrorKind::Corrupt);
}

TEST_F(HeaderReadTest, DataErrors) {
  // The header is sealed with the wrong data CRC in it, so the member lists well and fails only
  // once its data has been unpacked and summed.
  std::string badCrc = test::level2Header("-lh0-", 9, 9, kStampUtc, 0x1234, 'U',
                                          {crcExt(), Ext{0x01, "a"}}) + kData + std::string(1, '\0');
  EXPECT_EQ(extractMember(badCrc, 0), "!CRC error in a");
  // Stored data must have equal packed and original sizes; here they are 9 and 8. Only the "!"
  // prefix is compared, so the wording of this message is left open.
  std::string sizesDiffer = test::level2Header("-lh0-", 9, 8, kStampUtc, kDataCrc, 'U',
                                               {crcExt(), Ext{0x01, "a"}}) + kData + std::string(1, '\0');
  EXPECT_EQ(extractMember(sizesDiffer, 0).substr(0, 1), "!");
  std::string oldMethod = test::level2Header("-lh2-", 9, 9, kStampUtc, kDataCrc, 'U',
                                             {crcExt(), Ext{0x01, "a"}}) + kData + std::string(1, '\0');
  auto listing = listArchive(oldMethod);
  ASSERT_EQ(listing.members.size(), 1u);
  // A method that the reader cannot unpack is no listing error. The member keeps the id text,
  // which the refusal then quotes.
  EXPECT_EQ(listing.members[0].method, Method::Other);
  EXPECT_EQ(listing.members[0].methodIdText, "-lh2-");
  EXPECT_EQ(extractMember(oldMethod, 0), "!method -lh2- of a is not supported");
  // PMarc's methods are listed and refused the same way.
  std::string pmarc = test::level2Header("-pm2-", 9, 9, kStampUtc, kDataCrc, 'M', {crcExt(), Ext{0x01, "p"}}) +
                      kData + std::string(1, '\0');
  listing = listArchive(pmarc);
  ASSERT_FALSE(listing.error) << listing.error.message;
  ASSERT_EQ(listing.members.size(), 1u);
  EXPECT_EQ(extractMember(pmarc, 0), "!method -pm2- of p is not supported");
  // -lz4- is stored data: sizes and CRC are checked as for -lh0-.
  std::string lz4 = test::level0Header("-lz4-", 9, 9, 0, 0x20, "s", kDataCrc) + kData + std::string(1, '\0');
  EXPECT_EQ(extractMember(lz4, 0), kData);
  // Same sizes as before but a wrong CRC, so the failure shows that the stored data is really
  // summed.
  lz4 = test::level0Header("-lz4-", 9, 9, 0, 0x20, "s", 0x1234) + kData + std::string(1, '\0');
  EXPECT_EQ(extractMember(lz4, 0), "!CRC error in s");
}

}  // namespace
}  // namespace ravolk::unlha
