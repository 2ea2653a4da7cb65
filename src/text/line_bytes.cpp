#include "text/line_bytes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/linestr.h"
#include "text/mappings.h"

namespace {

std::string_view trimmed(std::string_view s) {
  size_t length = s.size();
  while (length > 0 && s[length - 1] == ' ') length--;
  return s.substr(0, length);
}

// Where each character of the text starts in the bytes it was read from; one more entry for the
// end.
std::vector<size_t> characterStarts(std::string_view raw, size_t characters, CodePage page) {
  std::vector<size_t> starts;
  starts.reserve(characters + 1);
  size_t at = 0;
  for (size_t k = 0; k < characters && at < raw.size(); k++) {
    starts.push_back(at);
    at += characterBytes(raw, at, page);
  }
  while (starts.size() < characters + 1) starts.push_back(std::min(at, raw.size()));
  return starts;
}

// The text, in code page 866, that bytes read in the code page gave.
std::string textOf(std::string_view raw, CodePage page) {
  switch (page) {
    case CodePage::CP866: return std::string(raw);
    case CodePage::UTF8: return decodeUtf8Line(raw).text.str();
    case CodePage::CP1251: {
      std::string text(raw);
      for (char& c : text) c = static_cast<char>(from1251(static_cast<uint8_t>(c)));
      return text;
    }
  }
  return std::string(raw);
}

// Appends the bytes of a line that was changed since it was read from raw: the unchanged
// beginning and end keep the bytes they were read from, the edited middle is written in the code
// page. Returns how many characters of the middle go out as their stand-in.
int appendEditedLine(std::string& out, std::string_view now, const LineOrigin& origin, CodePage page) {
  const std::string& raw = *origin.raw;
  const std::string loaded = textOf(raw, page);
  const std::string_view was = trimmed(loaded);
  const size_t room = std::min(now.size(), was.size());
  size_t prefix = 0;
  while (prefix < room && now[prefix] == was[prefix]) prefix++;
  size_t suffix = 0;
  while (suffix < room - prefix && now[now.size() - 1 - suffix] == was[was.size() - 1 - suffix]) suffix++;
  const std::vector<size_t> starts = characterStarts(raw, was.size(), page);
  out.append(raw.substr(0, starts[prefix]));
  appendEncodedText(out, now.substr(prefix, now.size() - prefix - suffix), page);
  out += raw.substr(starts[was.size() - suffix], starts[was.size()] - starts[was.size() - suffix]);
  // A character of the edited middle whose bytes were not its code page's own was read as a
  // stand-in; one that is still there goes out as the stand-in, not as what it stood for.
  int lost = 0;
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
    lost++;
  }
  return lost;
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

int appendLineBytes(std::string& out, std::string_view text, const LineOrigin* origin, CodePage page, LineEnding usual) {
  const std::string_view now = trimmed(text);
  if (!origin) {
    appendEncodedText(out, now, page);
    out += lineEndBytes(usual);
    return 0;
  }
  const bool unchanged = lineTextHash(now.data(), now.size()) == origin->textHash;
  if (!origin->raw) {
    appendEncodedText(out, now, page);
    if (unchanged) out.append(origin->trailingBlanks, ' ');
    out += lineEndBytes(origin->end);
    return 0;
  }
  if (unchanged) {
    out += *origin->raw;
    out += lineEndBytes(origin->end);
    return 0;
  }
  const int lost = appendEditedLine(out, now, *origin, page);
  out += lineEndBytes(origin->end);
  return lost;
}
