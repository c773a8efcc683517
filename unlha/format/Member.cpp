#include "unlha/format/Member.h"

namespace ravolk::unlha {

std::string_view methodId(Method method) {
  switch (method) {
    case Method::Stored: return "-lh0-";
    case Method::Directory: return "-lhd-";
    case Method::Lh4: return "-lh4-";
    case Method::Lh5: return "-lh5-";
    case Method::Lh6: return "-lh6-";
    case Method::Lh7: return "-lh7-";
    case Method::Lh1: return "-lh1-";
    case Method::Lz4: return "-lz4-";
    case Method::Lzs: return "-lzs-";
    case Method::Lz5: return "-lz5-";
    case Method::Other: break;
  }
  return "";
}

std::optional<Method> methodFromId(std::string_view id) {
  // "-l??-", and "-pm?-" (PMarc, only listed).
  if (id.size() != 5 || id[0] != '-' || id[4] != '-') return std::nullopt;
  if (id.substr(1, 2) == "pm") return id[3] > 0x20 && id[3] < 0x7F ? std::optional(Method::Other) : std::nullopt;
  if (id[1] != 'l') return std::nullopt;
  for (Method m : {Method::Stored, Method::Directory, Method::Lh4, Method::Lh5, Method::Lh6,
                   Method::Lh7, Method::Lh1, Method::Lz4, Method::Lzs, Method::Lz5}) {
    if (id == methodId(m)) return m;
  }
  // Other methods (-lh2-, -lh3-, -lzx-): known shape only.
  auto printable = [](char c) { return c > 0x20 && c < 0x7F; };
  if (!printable(id[2]) || !printable(id[3])) return std::nullopt;
  return Method::Other;
}

bool methodIsDecodable(Method method) { return method != Method::Other; }

}  // namespace ravolk::unlha
