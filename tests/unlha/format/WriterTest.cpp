// The level-2 writer: exact header bytes, names, method choice, spooling
// and carrying members over unchanged.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <random>
#include <thread>

#include "tests/unlha/format/ArchiveBytes.h"
#include "tests/unlha/format/HandBuilt.h"
#include "unlha/format/ArchiveWriter.h"

namespace ravolk::unlha {
namespace {

using test::extractMember;
using test::listArchive;

// Header comparisons go through this so that a mismatch prints as readable bytes.
std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // Taking the bytes as unsigned keeps values above 0x7F from becoming negative indexes into
  // digits.
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
    out += ' ';
  }
  return out;
}

// The default time is 0x60406AC0, seen in the worked example's header as c0 6a 40 60.
NewMember fileNamed(const std::string& path, int64_t mtime = 1614834368) {
  NewMember m;
  m.path = path;
  m.mtime = mtime;
  return m;
}

// An archive of the given members, written through prepare + ArchiveWriter.
std::string archiveOf(const std::vector<std::pair<NewMember, std::string>>& members,
                      const WriterOptions& options = {}) {
  StringSink sink;
  ArchiveWriter writer(sink);
  for (const auto& [info, data] : members) {
    PreparedMember prepared;
    // Directories have no data of their own, so the string paired with one is ignored.
    FormatError e = info.isDirectory ? prepareDirectory(info, options, prepared)
                                     : prepareBytes(info, data, options, prepared);
    EXPECT_FALSE(e) << e.message;
    EXPECT_FALSE(writer.add(prepared));
  }
  EXPECT_FALSE(writer.finish());
  // Checked after finish, so the count has to include the end-of-archive byte.
  EXPECT_EQ(writer.bytesWritten(), sink.bytes.size());
  return sink.bytes;
}

// Eight repeating words make text that compresses well, and the fixed seed gives the same text on
// every run.
std::string textOf(size_t size) {
  static const char* words[] = {"archive ", "folder ", "batch ", "LZH ", "run ", "log\n", "の ", "圧縮 "};
  std::mt19937 rng(7);
  std::string out;
  while (out.size() < size) out += words[rng() % 8];
  // The cut may fall inside a multi-byte character, which does no harm because this is used as
  // member data and not as a name.
  out.resize(size);
  return out;
}

// Bytes without a pattern, for members that compression cannot make smaller. Different seeds give
// different data.
std::string randomBytes(size_t size, unsigned seed = 1) {
  std::mt19937 rng(seed);
  std::string out(size, '\0');
  for (auto& c : out) c = char(rng());
  return out;
}

// The fixed part takes 26 bytes, the header-CRC extension 5 and the name extension 1+5+2 = 8,
// which gives the size 0x27 = 39 at the front. The length is passed to the string explicitly
// because the literal contains zero bytes that would otherwise end it.
TEST(WriterTest, WorkedExampleHeaderBytes) {
  // A known writer's level-2 header for a.txt = "123456789", stored, OS id 0.
  const std::string expected(
      "\x27\x00" "-lh0-" "\x09\x00\x00\x00" "\x09\x00\x00\x00" "\xc0\x6a\x40\x60" "\x20\x02"
      "\x3d\xbb" "\x00" "\x05\x00" "\x00\xc1\xd3\x08\x00" "\x01" "a.txt" "\x00\x00",
      39);
  std::string header;
  // 0xBB3D is the CRC-16 of "123456789" and is stored low byte first, as 3d bb.
  ASSERT_FALSE(buildLevel2Header(fileNamed("a.txt"), Method::Stored, 9, 9, 0xBB3D, 0x00, header));
  EXPECT_EQ(hex(header), hex(expected));

  WriterOptions options;
  options.osId = 0x00;
  std::string archive = archiveOf({{fileNamed("a.txt"), "123456789"}}, options);
  // A whole archive is the header, the packed data and one zero byte that marks the end.
  EXPECT_EQ(hex(archive), hex(expected + "123456789" + std::string(1, '\0')));
}

TEST(WriterTest, OurOsIdAndMetadata) {
  NewMember info = fileNamed("d/ro.txt");
  info.dosAttribute = kDosArchive | kDosReadOnly;
  info.unixMode = 0100444;
  std::string archive = archiveOf({{info, "123456789"}});
  // The OS id follows 2+5+4+4+4+1+1+2 = 23 bytes of size, method, sizes, time, attribute, level
  // and CRC.
  EXPECT_EQ(uint8_t(archive[23]), 'U');
  auto listing = listArchive(archive);
  ASSERT_FALSE(listing.error) << listing.error.message;
  // This has to stop the test, since the member is indexed right after.
  ASSERT_EQ(listing.members.size(), 1u);
  const Member& m = listing.members[0];
  EXPECT_EQ(m.path, "d/ro.txt");
  EXPECT_EQ(m.dosAttribute, kDosArchive | kDosReadOnly);
  EXPECT_EQ(m.unixMode, 0100444);
  EXPECT_EQ(m.mtime, 1614834368);
  EXPECT_EQ(m.osId, 'U');
}

// A reader takes a zero first byte as the end of the archive, so a header size of 256 would hide
// this member and all that follow. In the worked example's layout a header is 34+n bytes for a
// name of n bytes, so n = 222 is a length that needs the extra byte.
TEST(WriterTest, HeaderSizeNeverHasALowByteOfZero) {
  // For every name length, the size's low byte is never 0 and the header
  // reads back; the one length that would give 256 gets one byte more.
  for (size_t n = 1; n < 600; ++n) {
    NewMember info = fileNamed(std::string(n, 'x'));
    std::string header;
    ASSERT_FALSE(buildLevel2Header(info, Method::Stored, 0, 0, 0, 'U', header));
    size_t total = getLe16(reinterpret_cast<const uint8_t*>(header.data()));
    // The size field must count the padding byte as well, or the reader would look for the data
    // one byte early.
    ASSERT_EQ(total, header.size());
    ASSERT_NE(total & 0xFF, 0u) << n;
    // With a packed size of 0, the header and the end byte already form a complete archive.
    auto listing = listArchive(header + std::string(1, '\0'));
    ASSERT_FALSE(listing.error) << n << ": " << listing.error.message;
    ASSERT_EQ(listing.members.size(), 1u);
    EXPECT_EQ(listing.members[0].path, info.path);
  }
}

// In CP932 both 表 (95 5C) and ソ (83 5C) end in the byte of a backslash. A writer or reader that
// looked for separators byte by byte would split them, so the test checks the stored bytes and the
// names read back.
TEST(WriterTest, Cp932NamesAndFolderSeparators) {
  NewMember info = fileNamed("表/ソ.txt");
  std::string header;
  ASSERT_FALSE(buildLevel2Header(info, Method::Stored, 0, 0, 0, 'U', header));
  EXPECT_NE(header.find(std::string("\x01\x83\x5C.txt", 6)), std::string::npos);
  // Folder names are stored with 0xFF as separator, including one after the last folder.
  EXPECT_NE(header.find(std::string("\x02\x95\x5C\xFF", 4)), std::string::npos);

  NewMember dir;
  dir.path = "a/表";
  dir.isDirectory = true;
  dir.dosAttribute = kDosDirectory;
  std::string archive = archiveOf({{dir, ""}, {info, "x"}});
  auto listing = listArchive(archive);
  ASSERT_FALSE(listing.error) << listing.error.message;
  ASSERT_EQ(listing.members.size(), 2u);
  EXPECT_TRUE(listing.members[0].isDirectory);
  EXPECT_EQ(listing.members[0].method, Method::Directory);
  EXPECT_EQ(listing.members[0].path, "a/表");
  EXPECT_EQ(listing.members[1].path, "表/ソ.txt");
  // The literal is split after \x02 because the "a" would otherwise be read as another hex digit
  // of the escape.
  EXPECT_NE(archive.find(std::string("\x02" "a\xFF\x95\x5C\xFF", 6)), std::string::npos);
}

// Types of a level-2 header's extensions, in their order.
std::vector<int> extTypes(const std::string& header) {
  std::vector<int> types;
  // The fixed part ends at 26, and its last two bytes, 24 and 25, hold the size of the first
  // extension.
  size_t pos = 26;
  size_t size = uint8_t(header[24]) | uint8_t(header[25]) << 8;
  // A size of 0 ends the chain. The second condition stops the walk at an extension that would run
  // past the header.
  while (size != 0 && pos + size <= header.size()) {
    types.push_back(uint8_t(header[pos]));
    // An extension's size counts its type byte, its payload and the two bytes at its end that give
    // the next size. In the worked example, 5 at position 26 puts the next field at 29, which
    // holds 8; the field of that one, at 37, holds 0.
    const size_t nextField = pos + size - 2;
    pos += size;
    size = uint8_t(header[nextField]) | uint8_t(header[nextField + 1]) << 8;
  }
  return types;
}

std::string utf16le(const std::u16string& text) {
  std::string out;
  // Works on code units, so a character beyond U+FFFF comes out as its two surrogates, each low
  // byte first.
  for (char16_t u : text) {
    out += char(u & 0xFF);
    out += char(u >> 8);
  }
  return out;
}

// Characters outside CP932 become one '_' each in the old name fields, as in "Größe" to "Gr__e",
// and the exact name is added in UTF-16. There U+FFFF separates folders as 0xFF does in CP932.
// Names that CP932 can hold must not gain any extension.
TEST(WriterTest, NamesCp932CannotHoldGetReplacedNamesAndUtf16Headers) {
  struct Case {
    std::string path;
    bool isDirectory;
    std::string cp932Name, cp932Dir;  // ext 0x01, 0x02 payloads ("" when absent)
    std::vector<int> types;
    std::string utf16Name, utf16Dir;  // ext 0x44, 0x45 payloads ("" when absent)
  } cases[] = {
      // A CP932 name keeps exactly the headers it always had.
      {"表/ソ.txt", false, "\x83\x5C.txt", "\x95\x5C\xFF", {0x00, 0x01, 0x02, 0x50}, "", ""},
      {"Café.txt", false, "Caf_.txt", "", {0x00, 0x01, 0x44, 0x50}, utf16le(u"Café.txt"), ""},
      // Only the folder cannot be held: both exact parts go in, mirroring 0x01/0x02.
      {"Größe/a.txt", false, "a.txt", "Gr__e\xFF", {0x00, 0x01, 0x02, 0x44, 0x45, 0x50},
       utf16le(u"a.txt"), utf16le(u"Größe\uFFFF")},
      // A character beyond U+FFFF: one '_', a surrogate pair in UTF-16.
      {"x/表/a😀.txt", false, "a_.txt", "x\xFF\x95\x5C\xFF", {0x00, 0x01, 0x02, 0x44, 0x45, 0x50},
       utf16le(u"a😀.txt"), utf16le(u"x\uFFFF表\uFFFF")},
      {"Øre/sund", true, "", "_re\xFFsund\xFF", {0x00, 0x02, 0x45, 0x40, 0x50}, "",
       utf16le(u"Øre\uFFFFsund\uFFFF")},
  };
  for (const Case& c : cases) {
    NewMember info = fileNamed(c.path);
    // Setting a mode is what puts 0x50 at the end of every expected list.
    info.unixMode = c.isDirectory ? 040755 : 0100644;
    info.isDirectory = c.isDirectory;
    // The attribute accounts for the 0x40 that only the directory case expects.
    if (c.isDirectory) info.dosAttribute = kDosDirectory;
    std::string header;
    ASSERT_FALSE(buildLevel2Header(info, c.isDirectory ? Method::Directory : Method::Stored, 0, 0, 0, 'U',
                                   header))
        << c.path;
    EXPECT_EQ(extTypes(header), c.types) << c.path;
    // Looks for the type byte directly followed by the payload anywhere in the header. Order and
    // absence are covered by the extTypes comparison above, so empty payloads need no check here.
    auto hasExt = [&](int type, const std::string& payload) {
      return header.find(std::string(1, char(type)) + payload) != std::string::npos;
    };
    if (!c.cp932Name.empty()) {
      EXPECT_TRUE(hasExt(0x01, c.cp932Name)) << c.path << "\n" << hex(header);
    }
    if (!c.cp932Dir.empty()) {
      EXPECT_TRUE(hasExt(0x02, c.cp932Dir)) << c.path << "\n" << hex(header);
    }
    if (!c.utf16Name.empty()) {
      EXPECT_TRUE(hasExt(0x44, c.utf16Name)) << c.path << "\n" << hex(header);
    }
    if (!c.utf16Dir.empty()) {
      EXPECT_TRUE(hasExt(0x45, c.utf16Dir)) << c.path << "\n" << hex(header);
    }
  }
}

// "Café.txt" and "Cafè.txt" both turn into "Caf_.txt" in CP932, which is also the third member's
// real name. Only the UTF-16 extension tells them apart, so the reader has to prefer it. The
// fourth member needs it for the folder and the file name alike.
TEST(WriterTest, ExactNamesComeBackAndCollidingReplacementsStayApart) {
  std::string archive = archiveOf({{fileNamed("Café.txt"), "first"},
                                   {fileNamed("Cafè.txt"), "second"},
                                   {fileNamed("Caf_.txt"), "third"},
                                   {fileNamed("Größe/Straße.dat"), "fourth"}});
  auto listing = listArchive(archive);
  ASSERT_FALSE(listing.error) << listing.error.message;
  ASSERT_EQ(listing.members.size(), 4u);
  const char* paths[] = {"Café.txt", "Cafè.txt", "Caf_.txt", "Größe/Straße.dat"};
  const char* data[] = {"first", "second", "third", "fourth"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(listing.members[i].path, paths[i]);
    EXPECT_TRUE(listing.members[i].pathDecoded);
    EXPECT_EQ(extractMember(archive, i), data[i]) << paths[i];
  }
}

// These names must already fail while the member is prepared, before a writer or an output is
// involved. A backslash is refused instead of converted because extraction treats it as a
// separator, and 70000 bytes cannot fit a header whose size field has 16 bits.
TEST(WriterTest, NamesThatCannotBeStored) {
  struct Case {
    std::string path;
    std::string inMessage;
  } cases[] = {
      {"bad\xFFutf8", "not valid UTF-8"},
      {"a\\b", "backslash"},
      {"../x", ".."},
      {"a//b", "empty"},
      {"", "empty"},
      {std::string(70000, 'x'), "too long"},
  };
  for (const auto& c : cases) {
    PreparedMember prepared;
    FormatError e = prepareBytes(fileNamed(c.path), "data", {}, prepared);
    EXPECT_EQ(e.kind, ErrorKind::BadName) << c.path;
    EXPECT_NE(e.message.find(c.inMessage), std::string::npos) << e.message;
  }
}

// The requested method is only a wish: when compression does not pay, the member is stored. Very
// short data and noise take that way, while text and a run of zeros keep the method asked for.
TEST(WriterTest, MethodChoiceAndRoundTrip) {
  const std::string text = textOf(200000);
  const std::string noise = randomBytes(100000);
  struct Case {
    const char* what;
    std::string data;
    Method method;
    Method expected;
  } cases[] = {
      {"empty", "", Method::Lh5, Method::Stored},
      {"one byte", "A", Method::Lh5, Method::Stored},
      {"seven bytes", "AAAAAAA", Method::Lh7, Method::Stored},
      {"random", noise, Method::Lh5, Method::Stored},
      {"text lh5", text, Method::Lh5, Method::Lh5},
      {"text lh6", text, Method::Lh6, Method::Lh6},
      {"text lh7", text, Method::Lh7, Method::Lh7},
      {"zeros lh5", std::string(65537, '\0'), Method::Lh5, Method::Lh5},
  };
  for (const auto& c : cases) {
    WriterOptions options;
    options.method = c.method;
    std::string archive = archiveOf({{fileNamed("f"), c.data}}, options);
    auto listing = listArchive(archive);
    ASSERT_FALSE(listing.error) << c.what << ": " << listing.error.message;
    ASSERT_EQ(listing.members.size(), 1u);
    const Member& m = listing.members[0];
    EXPECT_EQ(m.method, c.expected) << c.what;
    EXPECT_EQ(m.originalSize, c.data.size()) << c.what;
    // Stored members are left out because their packed and original sizes are equal.
    if (c.expected != Method::Stored) {
      EXPECT_LT(m.packedSize, m.originalSize) << c.what;
    }
    // The CRC covers the original data and not the packed stream, so it does not depend on the
    // method chosen.
    EXPECT_EQ(m.crc, test::crcOf(c.data)) << c.what;
    // Compared inside EXPECT_TRUE so that a failure does not print 200,000 bytes.
    EXPECT_TRUE(extractMember(archive, 0) == c.data) << c.what;
  }
}

TEST(WriterTest, Lh4MembersDecode) {
  // -lh4- is -lh5- with a 4 KiB window and 13 position symbols.
  const std::string text = textOf(100000);
  MemorySource source(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  StringSink packed;
  // Encodes directly, without the prepare step. Both sizes and the CRC are known only once the
  // stream is finished, so the header is built afterwards and put in front.
  EncodeResult r = lhEncode(lhMethod(4), source, packed);
  ASSERT_TRUE(r.ok);
  std::string header;
  ASSERT_FALSE(buildLevel2Header(fileNamed("four"), Method::Lh4, r.packedSize, r.originalSize, r.crc, 'U', header));
  std::string archive = header + packed.bytes + std::string(1, '\0');
  auto listing = listArchive(archive);
  ASSERT_EQ(listing.members.size(), 1u);
  EXPECT_EQ(listing.members[0].method, Method::Lh4);
  EXPECT_TRUE(extractMember(archive, 0) == text);
}

// A member that outgrows the memory limit goes through the spool's other path. Where the bytes
// were kept must not show in the archive, neither for text that compresses nor for noise that ends
// up stored.
TEST(WriterTest, SpilledMembersAreTheSameBytes) {
  const std::string text = textOf(1 << 20);
  const std::string noise = randomBytes(300000, 3);
  WriterOptions inMemory;
  WriterOptions spilled;
  // Far below the size of either member, so both exceed it.
  spilled.spoolMemoryLimit = 1000;
  std::vector<std::pair<NewMember, std::string>> members = {{fileNamed("t"), text},
                                                            {fileNamed("n"), noise}};
  std::string a = archiveOf(members, inMemory);
  std::string b = archiveOf(members, spilled);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(extractMember(b, 0) == text);
  EXPECT_TRUE(extractMember(b, 1) == noise);
}

TEST(WriterTest, MembersPreparedOnThreadsAreTheSameBytes) {
  // Members are compressed on a pool; nothing may be shared between them.
  std::vector<std::pair<NewMember, std::string>> members;
  for (int i = 0; i < 8; ++i)
    members.push_back({fileNamed("表/f" + std::to_string(i)), textOf(50000 + 7000 * i) + randomBytes(3000, i)});
  WriterOptions options;
  options.spoolMemoryLimit = 20000;
  // Each call has its own PreparedMember and sink and only reads members and options, so the calls
  // share nothing in this test that could race.
  auto bytesOf = [&](size_t i) {
    PreparedMember prepared;
    EXPECT_FALSE(prepareBytes(members[i].first, members[i].second, options, prepared));
    StringSink sink;
    EXPECT_FALSE(prepared.writeTo(sink));
    return sink.bytes;
  };
  // parallel gets its full size up front: each thread then assigns its own element and the vector
  // never moves while they run.
  std::vector<std::string> sequential, parallel(members.size());
  for (size_t i = 0; i < members.size(); ++i) sequential.push_back(bytesOf(i));
  std::vector<std::thread> threads;
  // The index is captured by value because the loop goes on changing it while the threads start.
  for (size_t i = 0; i < members.size(); ++i) threads.emplace_back([&, i] { parallel[i] = bytesOf(i); });
  // Joining all threads first makes their results complete before they are compared.
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < members.size(); ++i) EXPECT_TRUE(sequential[i] == parallel[i]) << i;
}

TEST(WriterTest, DeclaredSizesThatDoNotMatchTheStream) {
  // A compressed member whose header claims more (or less) than its
  // stream holds is an error, not a hang or an overrun.
  std::string archive = archiveOf({{fileNamed("t"), textOf(20000)}});
  ASSERT_EQ(archive.substr(2, 5), "-lh5-");
  // Covers the largest value, one byte either side of the true 20000, and nothing at all. Each
  // round patches a fresh copy of the header, so the claims do not add up.
  for (uint32_t claimed : {0xFFFFFFFFu, 20001u, 19999u, 0u}) {
    size_t headerSize = getLe16(reinterpret_cast<const uint8_t*>(archive.data()));
    std::string header = archive.substr(0, headerSize);
    // The original size sits at 11, after the header size (2), the method (5) and the packed size
    // (4).
    putLe32(reinterpret_cast<uint8_t*>(header.data()) + 11, claimed);
    // The header's own CRC is at 27, right after the type byte of the first extension at 26. It
    // must be renewed, so that the test reaches the decoder with a header that is consistent apart
    // from the claimed size.
    test::sealHeaderCrc(header, 27);
    std::string patched = header + archive.substr(headerSize);
    auto listing = listArchive(patched);
    ASSERT_EQ(listing.members.size(), 1u) << listing.error.message;
    ASSERT_EQ(listing.members[0].originalSize, claimed);
    // None of textOf's words contains "!", so this first character cannot come from the member's
    // data and has to be the helper's mark for a failed extraction.
    EXPECT_EQ(extractMember(patched, 0).substr(0, 1), "!") << claimed;
  }
}

// Copies the first and third members and leaves out the second, as deleting from an archive would.
// Nothing may be packed again or have its header rebuilt.
TEST(WriterTest, CopiedMembersAreByteForByte) {
  std::string original = archiveOf({{fileNamed("keep.txt"), textOf(5000)},
                                    {fileNamed("drop.txt"), "x"},
                                    {fileNamed("表.txt"), "123456789"}});
  auto reader = test::readerOf(original);
  std::vector<Member> members;
  ASSERT_TRUE(reader->readAll(members));
  StringSink sink;
  ArchiveWriter writer(sink);
  ASSERT_FALSE(writer.copyFrom(*reader, members[0]));
  ASSERT_FALSE(writer.copyFrom(*reader, members[2]));
  ASSERT_FALSE(writer.finish());
  // totalSize spans a member's header and its packed data. The end byte is added separately
  // because finish writes it; it is not part of a copied member.
  std::string expected = original.substr(0, members[0].totalSize()) +
                         original.substr(members[2].headerOffset, members[2].totalSize()) +
                         std::string(1, '\0');
  EXPECT_TRUE(sink.bytes == expected);
  std::string raw;
  ASSERT_FALSE(reader->rawHeader(members[2], raw));
  EXPECT_EQ(raw, original.substr(members[2].headerOffset, members[2].headerSize));
}

TEST(WriterTest, AFullDiskIsReportedAsSuch) {
  // The archiver turns NoSpace into its "no room" result, so the kind must
  // survive the buffering in FileSink and the copy from the spool.
  int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  FileSink sink(fd, "/dev/full");
  ArchiveWriter writer(sink);
  PreparedMember prepared;
  // Random data stays at about 300,000 bytes, enough to push real writes out during add. Preparing
  // succeeds because it does not touch the sink yet.
  ASSERT_FALSE(prepareBytes(fileNamed("big"), randomBytes(300000), {}, prepared));
  FormatError e = writer.add(prepared);
  EXPECT_EQ(e.kind, ErrorKind::NoSpace) << e.message;
  // The error has to stay with the sink, so that a caller who only checks close still learns of
  // it.
  EXPECT_EQ(sink.close().kind, ErrorKind::NoSpace);

  // The same when extracting onto a full disk.
  std::string archive = archiveOf({{fileNamed("big"), randomBytes(300000)}});
  auto reader = test::readerOf(archive);
  Member m;
  ASSERT_TRUE(reader->next(m));
  FileSink full(::open("/dev/full", O_WRONLY | O_CLOEXEC), "/dev/full");
  // The sink's own error must come through extract, not a complaint about damaged data.
  EXPECT_EQ(reader->extract(m, full).error.kind, ErrorKind::NoSpace);
}

// The end byte closes the archive, so a member added behind it would not be found by a reader. The
// late add has to fail and leave the output as it was.
TEST(WriterTest, NothingAfterFinish) {
  StringSink sink;
  ArchiveWriter writer(sink);
  ASSERT_FALSE(writer.finish());
  PreparedMember prepared;
  ASSERT_FALSE(prepareBytes(fileNamed("late"), "x", {}, prepared));
  EXPECT_TRUE(writer.add(prepared));
  EXPECT_EQ(sink.bytes, std::string(1, '\0'));
}

// A huge input that is all zeros after the given prefix.
class SparseInput : public ArchiveInput {
 public:
  explicit SparseInput(std::string prefix) : prefix_(std::move(prefix)) {}
  // One tebibyte, so that a member of almost 5 GB fits within the input without any such data
  // existing.
  uint64_t size() const override { return 1ull << 40; }
  int64_t readAt(uint64_t offset, uint8_t* buf, size_t size) override {
    // Reads may start inside the prefix and run past it; each byte is decided by its own position.
    // The full count is always returned, so a reader sees no short reads.
    for (size_t i = 0; i < size; ++i)
      buf[i] = offset + i < prefix_.size() ? uint8_t(prefix_[offset + i]) : 0;
    return int64_t(size);
  }

 private:
  std::string prefix_;
};

// Neither size fits the header's 4-byte fields. The low 32 bits of both are 0x23456789, so a
// reader that ignored the extension's upper half would report two equal sizes.
TEST(WriterTest, LargeSizesGetTheSixtyFourBitExtension) {
  std::string header;
  ASSERT_FALSE(buildLevel2Header(fileNamed("big"), Method::Lh5, 0x123456789ull, 0x223456789ull, 0, 'U', header));
  ArchiveReader reader(std::make_unique<SparseInput>(header));
  Member m;
  ASSERT_TRUE(reader.next(m)) << reader.error().message;
  EXPECT_EQ(m.packedSize, 0x123456789ull);
  EXPECT_EQ(m.originalSize, 0x223456789ull);
  EXPECT_EQ(m.path, "big");
}

}  // namespace
}  // namespace ravolk::unlha
