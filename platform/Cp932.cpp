#include "platform/Cp932.h"

#include <iconv.h>

#include <cerrno>

#include "platform/Utf8.h"

namespace ravolk::platform {

namespace {

struct Converter {
  iconv_t handle;
  Converter(const char* to, const char* from) : handle(::iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) ::iconv_close(handle);
  }
  bool ok() const { return handle != reinterpret_cast<iconv_t>(-1); }
};

// Converts all of `in`; on failure returns the offset of the byte that
// could not be converted.
std::optional<std::string> convertWith(Converter& converter, std::string_view in,
                                       std::size_t* failedAt) {
  if (!converter.ok()) {
    if (failedAt) *failedAt = 0;
    return std::nullopt;
  }
  ::iconv(converter.handle, nullptr, nullptr, nullptr, nullptr);  // a fresh start
  std::string out(in.size() * 2 + 16, '\0');
  char* source = const_cast<char*>(in.data());
  std::size_t sourceLeft = in.size();
  char* target = out.data();
  std::size_t targetLeft = out.size();
  while (sourceLeft > 0) {
    if (::iconv(converter.handle, &source, &sourceLeft, &target, &targetLeft) !=
        static_cast<std::size_t>(-1))
      continue;
    if (errno == E2BIG) {
      const std::size_t used = out.size() - targetLeft;
      out.resize(out.size() * 2);
      target = out.data() + used;
      targetLeft = out.size() - used;
      continue;
    }
    if (failedAt) *failedAt = static_cast<std::size_t>(source - in.data());
    return std::nullopt;
  }
  out.resize(out.size() - targetLeft);
  return out;
}

bool isAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Between UTF-8 and CP932 only. ASCII is spelt alike in both, so most names
// need no converter (opening one takes a lock the C library shares between
// threads).
std::optional<std::string> convert(const char* to, const char* from, std::string_view in,
                                   std::size_t* failedAt) {
  if (isAscii(in)) return std::string(in);
  Converter converter(to, from);
  return convertWith(converter, in, failedAt);
}

}  // namespace

std::optional<std::string> utf8ToCp932(std::string_view utf8, std::string* unmappable) {
  std::size_t failedAt = 0;
  auto result = convert("CP932", "UTF-8", utf8, &failedAt);
  if (result && cp932ToUtf8(*result) == utf8) return result;
  if (result) {
    // The C library maps a few characters one way only ("¥" to the byte of
    // "\", "〜" to the code of "～"): the name would come back different,
    // or even split at a backslash, so such a character is unmappable too.
    // Find the first one.
    for (failedAt = 0; failedAt < utf8.size();) {
      const std::size_t length = utf8SequenceLength(utf8, failedAt);
      if (length == 0) break;
      const std::string_view character = utf8.substr(failedAt, length);
      const auto single = convert("CP932", "UTF-8", character, nullptr);
      if (!single || cp932ToUtf8(*single) != character) break;
      failedAt += length;
    }
  }
  if (unmappable) {
    const std::size_t length = failedAt < utf8.size() ? utf8SequenceLength(utf8, failedAt) : 0;
    *unmappable = std::string(utf8.substr(failedAt, length ? length : 1));
  }
  return std::nullopt;
}

std::string utf8ToCp932Replacing(std::string_view utf8, char replacement, bool* replaced) {
  if (replaced) *replaced = false;
  if (auto whole = utf8ToCp932(utf8)) return *whole;
  Converter toCp932("CP932", "UTF-8");
  Converter back("UTF-8", "CP932");
  std::string out;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::size_t length = utf8SequenceLength(utf8, pos);
    const std::string_view character = utf8.substr(pos, length ? length : 1);
    const auto bytes = length ? convertWith(toCp932, character, nullptr) : std::nullopt;
    if (bytes && convertWith(back, *bytes, nullptr) == character) {
      out += *bytes;
    } else {
      out += replacement;
      if (replaced) *replaced = true;
    }
    pos += character.size();
  }
  return out;
}

std::optional<std::string> cp932ToUtf8(std::string_view cp932) {
  return convert("UTF-8", "CP932", cp932, nullptr);
}

}  // namespace ravolk::platform
