/*
 * Builds and reads the UTF-16LE name payloads. Writers convert UTF-8 text to code units and emit
 * each low byte first. The reader collects units up to a separator, converts that part back to
 * UTF-8, and gives up on the first malformed part.
 */
#include "unlha/format/Utf16Names.h"

#include "platform/Utf8.h"

namespace ravolk::unlha {
namespace {

constexpr char16_t kSeparator = 0xFFFF;

void appendUtf16Le(std::string& out, std::u16string_view units) {
  for (char16_t u : units) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
}

}  // namespace

std::string utf16NamePayload(std::string_view name) {
  std::string out;
  // A name that fails conversion yields an empty payload, not an error.
  appendUtf16Le(out, platform::utf8ToUtf16(name).value_or(u""));
  return out;
}

std::string utf16FolderPayload(const std::vector<std::string>& folders) {
  std::string out;
  for (const std::string& folder : folders) {
    appendUtf16Le(out, platform::utf8ToUtf16(folder).value_or(u""));
    appendUtf16Le(out, std::u16string_view(&kSeparator, 1));
  }
  return out;
}

std::optional<std::string> utf16PayloadText(std::string_view payload) {
  if (payload.size() % 2 != 0) return std::nullopt;
  std::string text;
  std::u16string part;
  auto flush = [&]() -> bool {
    const std::optional<std::string> utf8 = platform::utf16ToUtf8(part);
    if (!utf8) return false;
    text += *utf8;
    part.clear();
    return true;
  };
  for (size_t i = 0; i < payload.size(); i += 2) {
    // The unsigned casts stop bytes of 0x80 and above from sign-extending into the other half.
    const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(payload[i]) |
                                                static_cast<unsigned char>(payload[i + 1]) << 8);
    if (unit == 0) return std::nullopt;
    if (unit == kSeparator) {
      if (!flush()) return std::nullopt;
      text += '\xFF';
    } else {
      part += unit;
    }
  }
  // Converts what follows the last separator: a whole file name, or nothing after a folder path.
  if (!flush()) return std::nullopt;
  return text;
}

}  // namespace ravolk::unlha
