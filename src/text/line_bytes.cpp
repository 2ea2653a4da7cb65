#include "text/line_bytes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/linestr.h"
#include "platform/cp866.h"
#include "text/mappings.h"

namespace zolten {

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
      for (char& c : text) c = static_cast<char>(shown1251Sign(static_cast<uint8_t>(c)));
      return text;
    }
    case CodePage::KOI8R: {
      std::string text(raw);
      for (char& c : text) c = static_cast<char>(fromKoi8(static_cast<uint8_t>(c)));
      return text;
    }
  }
  return std::string(raw);
}

// The remembered character at column pos, 0 where there is none.
char32_t markAt(const std::vector<RememberedChar>* marks, size_t pos) {
  if (!marks) return 0;
  for (const RememberedChar& m : *marks)
    if (m.pos == pos) return m.ch;
  return 0;
}

// Appends text in the code page; returns how many of its characters the code page lacks and
// wrote as "?" (only KOI8-R writes any so: 1251 takes look-alikes, UTF-8 has them all).
int appendCounted(std::string& out, std::string_view text, CodePage page) {
  appendEncodedText(out, text, page);
  return page == CodePage::KOI8R ? charactersKoi8Lacks(text) : 0;
}

// Appends text (columns first + 1 on) in the code page, each remembered character as itself
// where the code page has it; returns how many went out as their stand-in or as "?".
int appendWithRemembered(std::string& out, std::string_view text, size_t first, const std::vector<RememberedChar>* marks,
                         CodePage page) {
  if (!marks) return appendCounted(out, text, page);
  int lost = 0;
  size_t done = 0;
  for (const RememberedChar& m : *marks) {
    if (m.pos <= first || m.pos > first + text.size()) continue;
    const size_t at = m.pos - first - 1;
    lost += appendCounted(out, text.substr(done, at - done), page);
    char bytes[4];
    const size_t n = encodeRememberedInto(m.ch, page, bytes);
    if (n > 0)
      out.append(bytes, n);
    else
      encodeCharacter(static_cast<uint8_t>(text[at]), page, out), lost++;
    done = at + 1;
  }
  return lost + appendCounted(out, text.substr(done), page);
}

// The character the bytes read at column k + 1 stood for, when it was read as a stand-in; 0 for
// one read as itself.
char32_t readAs(std::string_view raw, const std::vector<size_t>& starts, size_t k, uint8_t shown, CodePage page) {
  const std::string_view bytes = raw.substr(starts[k], starts[k + 1] - starts[k]);
  std::string own;
  encodeCharacter(shown, page, own);
  if (bytes == own || bytes.empty()) return 0;
  switch (page) {
    case CodePage::UTF8: {
      size_t i = 0;
      return pc::cp866::decodeUtf8(bytes, i);
    }
    case CodePage::CP1251: return unicodeOf1251(static_cast<uint8_t>(bytes[0]));
    case CodePage::KOI8R: return unicodeOfKoi8(static_cast<uint8_t>(bytes[0]));
    case CodePage::CP866: return 0;
  }
  return 0;
}

// Appends the bytes of a line that was changed since it was read from raw: the unchanged
// beginning and end keep the bytes they were read from, the edited middle is written in the code
// page with its remembered characters. A character counts as unchanged only where what is
// remembered for it is what was read. Returns how many characters of the middle go out as their
// stand-in.
int appendEditedLine(std::string& out, std::string_view now, const LineOrigin& origin, CodePage page) {
  const std::string& raw = *origin.raw;
  const std::string loaded = textOf(raw, page);
  const std::string_view was = trimmed(loaded);
  const std::vector<RememberedChar>* marks = origin.remembered.get();
  const std::vector<size_t> starts = characterStarts(raw, was.size(), page);
  auto same = [&](size_t nowAt, size_t wasAt) {
    return now[nowAt] == was[wasAt] &&
           markAt(marks, nowAt + 1) == readAs(raw, starts, wasAt, static_cast<uint8_t>(was[wasAt]), page);
  };
  const size_t room = std::min(now.size(), was.size());
  size_t prefix = 0;
  while (prefix < room && same(prefix, prefix)) prefix++;
  size_t suffix = 0;
  while (suffix < room - prefix && same(now.size() - 1 - suffix, was.size() - 1 - suffix)) suffix++;
  out.append(raw.substr(0, starts[prefix]));
  const int lost = appendWithRemembered(out, now.substr(prefix, now.size() - prefix - suffix), prefix, marks, page);
  out += raw.substr(starts[was.size() - suffix], starts[was.size()] - starts[was.size() - suffix]);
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

int appendLineBody(std::string& out, std::string_view text, const LineOrigin* origin, CodePage page) {
  const std::string_view now = trimmed(text);
  if (!origin || !origin->read) return appendWithRemembered(out, now, 0, origin ? origin->remembered.get() : nullptr, page);
  const bool unchanged = !origin->rememberedChanged && lineTextHash(now.data(), now.size()) == origin->textHash;
  if (!origin->raw) {
    const int lost = appendWithRemembered(out, now, 0, origin->remembered.get(), page);
    if (unchanged) out.append(origin->trailingBlanks, ' ');
    return lost;
  }
  if (unchanged) {
    out += *origin->raw;
    return 0;
  }
  return appendEditedLine(out, now, *origin, page);
}

int appendLineBytes(std::string& out, std::string_view text, const LineOrigin* origin, CodePage page, LineEnding usual) {
  const int lost = appendLineBody(out, text, origin, page);
  out += lineEndBytes(origin && origin->read ? origin->end : usual);
  return lost;
}

void appendColumnBytes(std::string& out, std::string_view text, int from, int to, const LineOrigin* origin, CodePage page) {
  const size_t first = static_cast<size_t>(std::max(from, 1)) - 1;
  if (first >= text.size() || to < from) return;
  const std::string_view columns = trimmed(text.substr(first, static_cast<size_t>(to) - first));
  appendWithRemembered(out, columns, first, origin ? origin->remembered.get() : nullptr, page);
}

}  // namespace zolten
