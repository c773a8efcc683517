/*
 * Turns files, byte blocks and folders into members with level 2 headers and writes them one after
 * another, closed by a zero byte. Preparing and writing are separate steps: prepareMember() first
 * reads the data into a MemberSpool, compressed or as it is, because the header in front of it
 * needs the final sizes and CRC. ArchiveWriter::add() then sends header and spool to the sink,
 * while copyFrom() passes on a member of an existing archive unchanged. finish() comes last, as
 * both refuse to work after it.
 */
#include "unlha/format/ArchiveWriter.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/Cp932.h"
#include "platform/Utf8.h"
#include "unlha/format/ArchiveReader.h"
#include "unlha/format/ByteOrder.h"
#include "unlha/format/MemberSpool.h"
#include "unlha/format/Utf16Names.h"

namespace ravolk::unlha {

namespace {

// The total size is a 16-bit field at the start of the header.
constexpr size_t kMaxLevel2Header = 0xFFFF;
constexpr uint64_t kStoreBelow = 8;  // shorter streams trip some readers; store them

FormatError badName(const std::string& path, const std::string& why) {
  return makeError(ErrorKind::BadName, "cannot store the name " + path + ": " + why);
}

}  // namespace

// Splits the path at each '/' and fills `cp932` and `exact` in step, one entry per component. A
// leading, doubled or trailing slash gives an empty component and is refused, so "docs/" fails
// where "docs" passes. After an error `out` may hold the components before the bad one.
FormatError storedNameOf(const std::string& path, StoredName& out) {
  out = StoredName{};
  if (path.empty()) return badName(path, "the name is empty");
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..")
      return badName(path, "empty, \".\" or \"..\" component");
    // Tested on the UTF-8 text, because in CP932 the byte of a backslash can also be the second
    // half of a two-byte character.
    if (part.find('\\') != std::string::npos) return badName(path, "a backslash in a name");
    if (!platform::isValidUtf8(part)) return badName(path, "not valid UTF-8");
    bool replaced = false;
    std::string cp932 = platform::utf8ToCp932Replacing(part, '_', &replaced);
    // buildLevel2Header() ends each folder name with 0xFF, so a name holding that byte would be
    // split in two.
    if (cp932.find('\xFF') != std::string::npos) return badName(path, "a 0xFF byte in CP932");
    out.replaced = out.replaced || replaced;
    out.cp932.push_back(std::move(cp932));
    out.exact.push_back(std::move(part));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return {};
}

// Gives the path as the CP932 name alone tells it, with the replacement characters in it. A
// component that does not convert back is put in as raw bytes.
std::string StoredName::cp932Text() const {
  std::string text;
  for (const std::string& part : cp932) {
    if (!text.empty()) text += '/';
    text += platform::cp932ToUtf8(part).value_or(part);
  }
  return text;
}

namespace {

// The result is the type byte and the payload; the two-byte size that goes with each extension is
// added by buildLevel2Header().
std::string extension(uint8_t type, std::string payload) {
  payload.insert(payload.begin(), char(type));
  return payload;
}

// Any method other than Lh6 and Lh7 becomes Lh5, Stored included, so asking for Stored does not
// turn compression off.
Method compressingMethod(Method m) {
  return m == Method::Lh6 || m == Method::Lh7 ? m : Method::Lh5;
}

int methodLevel(Method m) { return m == Method::Lh6 ? 6 : m == Method::Lh7 ? 7 : 5; }

class HostFileOrigin : public DataOrigin {
 public:
  HostFileOrigin(std::string path, std::optional<uint64_t> size) : path_(std::move(path)), size_(size) {
    struct stat st {};
    // A size from the caller is kept without a look at the file. When stat fails or the path is no
    // regular file, the size stays unknown and prepareMember() compresses without a limit from it.
    if (!size_ && ::stat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) size_ = uint64_t(st.st_size);
  }
  std::unique_ptr<CheckedSource> open(FormatError* error) override {
    return FileSource::open(path_, error);
  }
  std::optional<uint64_t> sizeHint() const override { return size_; }

 private:
  std::string path_;
  std::optional<uint64_t> size_;
};

// Holds only a view, so the bytes must outlive this object and the sources it opens.
class BytesOrigin : public DataOrigin {
 public:
  explicit BytesOrigin(std::string_view data) : data_(data) {}
  std::unique_ptr<CheckedSource> open(FormatError*) override {
    return std::make_unique<MemorySource>(reinterpret_cast<const uint8_t*>(data_.data()), data_.size());
  }
  std::optional<uint64_t> sizeHint() const override { return data_.size(); }

 private:
  std::string_view data_;
};

// Counts what reaches the archive.
class CountingSink : public ByteSink {
 public:
  explicit CountingSink(ByteSink& out) : out_(out) {}
  bool write(const uint8_t* data, size_t size) override {
    if (!out_.write(data, size)) return false;
    // Counted only after the sink took the block, so the count leaves out a refused one.
    count += size;
    return true;
  }
  uint64_t count = 0;

 private:
  ByteSink& out_;
};

}  // namespace

// Builds prepared members; a friend of PreparedMember.
class MemberBuilder {
 public:
  static FormatError finish(const NewMember& info, Method method, uint64_t packed, uint64_t original,
                            uint16_t crc, const WriterOptions& options,
                            std::unique_ptr<MemberSpool> data, PreparedMember& out) {
    std::string header;
    // Built before `out` is touched: when the header cannot be made, the caller's member is as it
    // was.
    if (auto e = buildLevel2Header(info, method, packed, original, crc, options.osId, header)) return e;
    Member& m = out.member_;
    m = Member{};
    m.path = info.path;
    m.isDirectory = info.isDirectory;
    m.method = method;
    m.methodIdText = std::string(methodId(method));
    m.packedSize = packed;
    m.originalSize = original;
    m.mtime = info.mtime;
    m.dosAttribute = info.dosAttribute;
    m.unixMode = info.unixMode;
    m.crc = crc;
    m.headerLevel = 2;
    m.osId = options.osId;
    m.headerSize = header.size();
    out.header_ = std::move(header);
    out.data_ = std::move(data);
    return {};
  }
};

// Collects the extensions first, since the total size at the front depends on them, then writes
// the fixed part and the chain, and fills in the header CRC last.
FormatError buildLevel2Header(const NewMember& info, Method method, uint64_t packedSize,
                              uint64_t originalSize, uint16_t crc, uint8_t osId, std::string& header) {
  StoredName name;
  if (auto e = storedNameOf(info.path, name)) return e;
  const std::vector<std::string>& components = name.cp932;

  std::vector<std::string> exts;
  std::string crcPayload(2, '\0');
  exts.push_back(extension(0x00, crcPayload));
  // For the file "a/b/c.txt" this is 2 and the folder extension holds "a", 0xFF, "b", 0xFF. For
  // the directory "a/b" it is 2 as well, but there is no file name extension.
  size_t folderCount = info.isDirectory ? components.size() : components.size() - 1;
  if (!info.isDirectory) exts.push_back(extension(0x01, components.back()));
  if (folderCount > 0) {
    std::string dir;
    for (size_t i = 0; i < folderCount; ++i) dir += components[i] + '\xFF';
    exts.push_back(extension(0x02, dir));
  }
  if (name.replaced) {
    // The exact name beside the CP932 one, in the same two parts.
    if (!info.isDirectory) exts.push_back(extension(0x44, utf16NamePayload(name.exact.back())));
    if (folderCount > 0) {
      const std::vector<std::string> folders(name.exact.begin(), name.exact.begin() + folderCount);
      exts.push_back(extension(0x45, utf16FolderPayload(folders)));
    }
  }
  if (info.dosAttribute != kDosArchive) {
    std::string attr;
    appendLe16(attr, info.dosAttribute);
    exts.push_back(extension(0x40, attr));
  }
  // The fixed part keeps only the low 32 bits of each size: 5368709120 is cut to 1073741824 there.
  // Both full sizes go here even if just one of them is too large.
  if (packedSize > 0xFFFFFFFFu || originalSize > 0xFFFFFFFFu) {
    std::string sizes;
    appendLe64(sizes, packedSize);
    appendLe64(sizes, originalSize);
    exts.push_back(extension(0x42, sizes));
  }
  if (info.unixMode) {
    std::string mode;
    appendLe16(mode, *info.unixMode);
    exts.push_back(extension(0x50, mode));
  }

  auto totalOf = [&] {
    // The fixed part is 26 bytes, including the size of the first extension. Each extension adds
    // its own bytes and the two-byte size that follows it, so the CRC extension alone gives 26 + 3
    // + 2 = 31.
    size_t total = 26;
    for (const auto& e : exts) total += e.size() + 2;
    return total;
  };
  // A size with a low byte of 0 reads as the end marker to libarchive.
  if ((totalOf() & 0xFF) == 0) exts[0].push_back('\0');
  // Counted again because the padding byte may have been added: 256 becomes 257. It goes behind
  // the CRC bytes of the first extension and does not move them.
  size_t total = totalOf();
  if (total > kMaxLevel2Header) return badName(info.path, "the path is too long");

  // The field is an unsigned 32-bit count of seconds, so times before 1970 become 0 and later ones
  // stop at the maximum.
  int64_t mtime = info.mtime < 0 ? 0 : info.mtime > 0xFFFFFFFFLL ? 0xFFFFFFFFLL : info.mtime;
  header.clear();
  appendLe16(header, uint16_t(total));
  header += methodId(method);
  appendLe32(header, uint32_t(packedSize));
  appendLe32(header, uint32_t(originalSize));
  appendLe32(header, uint32_t(mtime));
  header.push_back(0x20);
  header.push_back(0x02);
  appendLe16(header, crc);
  header.push_back(char(osId));
  // Each extension is announced by the size in front of it: the first one here, the others behind
  // their predecessor, and a size of 0 ends the chain.
  appendLe16(header, uint16_t(exts[0].size() + 2));
  for (size_t i = 0; i < exts.size(); ++i) {
    header += exts[i];
    appendLe16(header, i + 1 < exts.size() ? uint16_t(exts[i + 1].size() + 2) : 0);
  }
  // Ext 0x00 comes first, so its CRC field is right after its type byte.
  uint16_t headerCrc = crc16(0, reinterpret_cast<const uint8_t*>(header.data()), header.size());
  // Bytes 0 to 25 are the fixed part and byte 26 is the extension's type, so the CRC sits at 27
  // and 28. It is computed while these two are still 0.
  putLe16(reinterpret_cast<uint8_t*>(header.data()) + 27, headerCrc);
  return {};
}

FormatError describeHostFile(const std::string& hostPath, const std::string& storedPath, NewMember& info) {
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0) {
    // Saved at once, as building the message could change errno.
    int err = errno;
    return makeError(ErrorKind::Io, "cannot read " + hostPath + ": " + std::strerror(err));
  }
  describeFileStat(st, hostPath, storedPath, info);
  return {};
}

void describeFileStat(const struct stat& st, const std::string& hostPath, const std::string& storedPath,
                      NewMember& info) {
  info = NewMember{};
  info.path = storedPath;
  info.isDirectory = S_ISDIR(st.st_mode);
  info.mtime = int64_t(st.st_mtime);
  info.unixMode = uint16_t(st.st_mode & 0177777);
  info.dosAttribute = info.isDirectory ? kDosDirectory : kDosArchive;
  // Only the owner's write bit counts: mode 0444 gives read-only, 0644 does not.
  if (!(st.st_mode & S_IWUSR)) info.dosAttribute |= kDosReadOnly;
  size_t slash = hostPath.find_last_of('/');
  std::string leaf = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  // Goes by the name on the host, not the stored one. A host path ending in '/' has an empty leaf
  // and is not marked hidden.
  if (!leaf.empty() && leaf[0] == '.' && leaf != "." && leaf != "..") info.dosAttribute |= kDosHidden;
}

PreparedMember::PreparedMember() = default;
PreparedMember::~PreparedMember() = default;
PreparedMember::PreparedMember(PreparedMember&&) noexcept = default;
PreparedMember& PreparedMember::operator=(PreparedMember&&) noexcept = default;

// Works once: after the data step the spool and header are dropped, even if that step failed, and
// a second call reports an unprepared member. A directory has no spool and writes its header
// alone.
FormatError PreparedMember::writeTo(ByteSink& out) {
  if (header_.empty()) return makeError(ErrorKind::Io, "the member was not prepared");
  if (!out.write(reinterpret_cast<const uint8_t*>(header_.data()), header_.size()))
    return makeError(ErrorKind::Io, "cannot write the archive");
  FormatError e;
  if (data_) e = data_->copyTo(out);
  data_.reset();
  header_.clear();
  return e;
}

FormatError prepareDirectory(const NewMember& info, const WriterOptions& options, PreparedMember& out) {
  NewMember dir = info;
  dir.isDirectory = true;
  return MemberBuilder::finish(dir, Method::Directory, 0, 0, 0, options, nullptr, out);
}

// Tries to compress into the spool and falls back to storing when that does not pay. The data may
// be read twice, which is why it takes an origin that can be opened again and not a source.
FormatError prepareMember(const NewMember& info, DataOrigin& data, const WriterOptions& options,
                          PreparedMember& out) {
  if (info.isDirectory) return prepareDirectory(info, options, out);
  {
    std::string probe;  // refuse a bad name before reading any data
    if (auto e = buildLevel2Header(info, Method::Stored, 0, 0, 0, options.osId, probe)) return e;
  }
  auto spool = std::make_unique<MemberSpool>(options.spoolDir, options.spoolMemoryLimit);
  const Method method = compressingMethod(options.method);
  const std::optional<uint64_t> hint = data.sizeHint();

  if (!hint || *hint >= kStoreBelow) {
    FormatError openError;
    auto source = data.open(&openError);
    if (!source) return openError;
    // Anything not smaller than the original is stored instead.
    EncodeOptions encode;
    encode.effort = options.effort;
    // The hint is at least 8 here, so the subtraction cannot wrap. For 100 bytes the limit is 99.
    encode.limit = hint ? *hint - 1 : UINT64_MAX;
    encode.giveUpIfNotShrinking = true;
    EncodeResult r = lhEncode(lhMethod(methodLevel(method)), *source, *spool, encode);
    // Read and spool errors are taken before the encoder's result, which would hide the real
    // cause.
    if (auto e = source->error()) return e;
    if (spool->error()) return spool->error();
    if (r.ok && r.packedSize != spool->size())
      return makeError(ErrorKind::Io, "internal error compressing " + info.path);
    // Compares with the size actually read, as the hint may be missing or out of date. A result of
    // 6 packed bytes for 1000 is stored as well, being below kStoreBelow.
    if (r.ok && r.packedSize < r.originalSize && r.packedSize >= kStoreBelow) {
      return MemberBuilder::finish(info, method, r.packedSize, r.originalSize, r.crc, options,
                                   std::move(spool), out);
    }
    // Going over the limit is the one failure that leads on to storing.
    if (!r.ok && !r.overLimit) return makeError(ErrorKind::Io, "cannot compress " + info.path);
  }

  // Drops what the encoder wrote; the source is then opened anew to start from the first byte.
  spool->clear();
  FormatError openError;
  auto source = data.open(&openError);
  if (!source) return openError;
  constexpr size_t kCopyBuffer = 1u << 16;
  const std::unique_ptr<uint8_t[]> buf(new uint8_t[kCopyBuffer]);  // not zeroed: it is read into
  uint16_t crc = 0;
  while (size_t n = source->read(buf.get(), kCopyBuffer)) {
    crc = crc16(crc, buf.get(), n);
    if (!spool->write(buf.get(), n)) return spool->error();
  }
  // read() gives 0 at the end and on an error alike, so only this check tells a complete copy from
  // a broken one.
  if (auto e = source->error()) return e;
  // Taken from the spool and not from the hint, so header and data agree even if the file changed
  // its size meanwhile.
  uint64_t size = spool->size();
  return MemberBuilder::finish(info, Method::Stored, size, size, crc, options, std::move(spool), out);
}

FormatError prepareHostFile(const NewMember& info, const std::string& hostPath,
                            const WriterOptions& options, PreparedMember& out,
                            std::optional<uint64_t> size) {
  HostFileOrigin origin(hostPath, size);
  return prepareMember(info, origin, options, out);
}

FormatError prepareBytes(const NewMember& info, std::string_view data, const WriterOptions& options,
                         PreparedMember& out) {
  BytesOrigin origin(data);
  return prepareMember(info, origin, options, out);
}

FormatError ArchiveWriter::write(const void* data, size_t size) {
  if (!out_.write(static_cast<const uint8_t*>(data), size))
    return preferSinkError(makeError(ErrorKind::Io, "cannot write the archive"));
  written_ += size;
  return {};
}

// The cast is made on out_ itself, because the CountingSink that add() and copyFrom() put around
// it is no CheckedSink.
FormatError ArchiveWriter::preferSinkError(FormatError e) const {
  if (!e) return e;
  // A checked sink knows why a write failed (a full disk, for one).
  if (auto* checked = dynamic_cast<CheckedSink*>(&out_); checked && checked->error()) return checked->error();
  return e;
}

FormatError ArchiveWriter::add(PreparedMember& member) {
  if (finished_) return makeError(ErrorKind::Io, "the archive is already finished");
  CountingSink counter(out_);
  FormatError e = member.writeTo(counter);
  // Added on failure too, so written_ includes the blocks that went out before the error.
  written_ += counter.count;
  return preferSinkError(e);
}

// `member` must come from `reader`, since its offsets are used on that reader's input.
FormatError ArchiveWriter::copyFrom(ArchiveReader& reader, const Member& member) {
  if (finished_) return makeError(ErrorKind::Io, "the archive is already finished");
  CountingSink counter(out_);
  FormatError e = reader.copyRaw(member, counter);
  written_ += counter.count;
  return preferSinkError(e);
}

FormatError ArchiveWriter::finish() {
  if (finished_) return {};
  const uint8_t end = 0;
  if (auto e = write(&end, 1)) return e;
  // Set only after the end byte is written, so a failed finish() can be called again, while a call
  // after success writes no second end byte.
  finished_ = true;
  return {};
}

}  // namespace ravolk::unlha
