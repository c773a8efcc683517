// The exact form of a member name that CP932 cannot hold, in the extended
// headers 0x44 (file name) and 0x45 (folder path).
//
// Both payloads are UTF-16LE without a terminator. No authoritative layout
// of 0x45's separators is known; ours mirrors 0x02: U+FFFF (the 0xFF of
// 0x02, widened) follows every folder, the last one too, so "a/b/" is
// 61 00 FF FF 62 00 FF FF. Readers that do not know the two headers skip
// them and use the CP932 name of 0x01/0x02.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravolk::unlha {

// Payload of 0x44 for a UTF-8 file name (valid UTF-8).
std::string utf16NamePayload(std::string_view name);
// Payload of 0x45 for UTF-8 folder names, outermost first.
std::string utf16FolderPayload(const std::vector<std::string>& folders);

// The UTF-8 text of a 0x44 or 0x45 payload, each U+FFFF turned into the
// 0xFF separator byte of 0x02. Nothing when the payload is not well-formed
// UTF-16LE or holds a NUL.
std::optional<std::string> utf16PayloadText(std::string_view payload);

}  // namespace ravolk::unlha
