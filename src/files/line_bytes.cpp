#include "files/line_bytes.h"

#include <algorithm>
#include <vector>

namespace {

std::string_view trimmed(std::string_view s) {
  const size_t last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? s.substr(0, 0) : s.substr(0, last + 1);
}

// Where each character of the origin's text starts in its raw bytes; one more entry for the end.
std::vector<size_t> characterStarts(const LineOrigin& origin, size_t characters, CodePage page) {
  std::vector<size_t> starts;
  starts.reserve(characters + 1);
  size_t at = 0;
  for (size_t k = 0; k < characters && at < origin.raw.size(); k++) {
    starts.push_back(at);
    at += characterBytes(origin.raw, at, page);
  }
  while (starts.size() < characters + 1) starts.push_back(std::min(at, origin.raw.size()));
  return starts;
}

}  // namespace

std::string_view lineEndBytes(LineEnding end) {
  switch (end) {
    case LineEnding::CR_LF: return "\r\n";
    case LineEnding::LF: return "\n";
    case LineEnding::CR: return "\r";
    case LineEnding::NONE: return "";
  }
  return "\r\n";
}

LineBytes lineBytes(std::string_view text, const LineOrigin* origin, CodePage page, LineEnding usual) {
  const std::string_view now = trimmed(text);
  if (!origin) return {encodeText(now, page), usual, 0};
  const std::string_view was = trimmed(origin->loaded);
  if (now == was) return {origin->raw, origin->end, 0};
  // The unchanged beginning and end keep the bytes they were read from; the edited middle is
  // written in the code page.
  const size_t room = std::min(now.size(), was.size());
  size_t prefix = 0;
  while (prefix < room && now[prefix] == was[prefix]) prefix++;
  size_t suffix = 0;
  while (suffix < room - prefix && now[now.size() - 1 - suffix] == was[was.size() - 1 - suffix]) suffix++;
  const std::vector<size_t> starts = characterStarts(*origin, was.size(), page);
  const std::string_view raw = origin->raw;
  LineBytes out{std::string(raw.substr(0, starts[prefix])), origin->end, 0};
  out.bytes += encodeText(now.substr(prefix, now.size() - prefix - suffix), page);
  out.bytes += raw.substr(starts[was.size() - suffix], starts[was.size()] - starts[was.size() - suffix]);
  // A character of the edited middle whose bytes were not its code page's own was read as a
  // stand-in; one that is still there goes out as the stand-in, not as what it stood for.
  std::string standIns, own;
  for (size_t k = prefix; k < was.size() - suffix; k++) {
    own.clear();
    encodeCharacter(static_cast<uint8_t>(was[k]), page, own);
    if (raw.substr(starts[k], starts[k + 1] - starts[k]) != own) standIns += was[k];
  }
  for (char c : now.substr(prefix, now.size() - prefix - suffix)) {
    const size_t at = standIns.find(c);
    if (at == std::string::npos) continue;
    standIns.erase(at, 1);
    out.lostStandIns++;
  }
  return out;
}
