#include "automation/abbreviations.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "automation/heap_text.h"
#include "core/key_input.h"
#include "core/linestore.h"
#include "core/message.h"
#include "core/output.h"
#include "core/stages.h"
#include "core/state.h"
#include "core/text_marks.h"
#include "core/typography.h"
#include "edit/typing.h"
#include "files/channel.h"
#include "files/write.h"
#include "platform/dos.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "screen/prompt.h"
#include "text/mappings.h"
#include "text/words.h"

namespace zolten {

namespace {

constexpr const char* ABBREVIATION_FILE_NAME = "shorts.zlt";
constexpr uint8_t BELL = 7;
constexpr uint8_t BACKSPACE_CHAR = 8;
// Characters up to ")" are not part of what a completion looks for.
constexpr uint8_t LAST_NON_PREFIX_CODE = 41;
constexpr int OFFER_COLUMN = 22;
constexpr int OFFER_WIDTH = 50;

constexpr uint16_t ENTER_KEY = 0x1C0D;
constexpr uint16_t BACKSLASH_KEY = 0x2B5C;
constexpr uint16_t ALT_BACKSLASH_KEY = 0x2BF0;
constexpr uint16_t BACKSPACE_KEY = 0x0E08;

TextChannel abbreviationChannel;

struct UpperTable {
  uint8_t map[256];
  UpperTable() {
    for (int c = 0; c < 256; c++) map[c] = upperCase866(static_cast<uint8_t>(c));
  }
};
const UpperTable& upper() {
  static const UpperTable table;
  return table;
}

void releaseList(uint32_t* list, const uint8_t* depths, uint8_t& count) {
  for (int i = 0; i < count; i++) releaseHeapText(list[i], depths[i]);
  count = 0;
}

// Appends a text to one of the lists; false when the heap has no room for it.
bool addToList(uint32_t* list, uint8_t* depths, uint8_t& count, std::string_view text) {
  const uint32_t ref = storeHeapText(text);
  if (ref == 0) return false;
  list[count] = ref;
  depths[count] = ed.depth;
  count++;
  return true;
}

void readAbbreviationLines() {
  releaseList(ed.abbrevs.completionList, ed.abbrevs.completionDepth, ed.abbrevs.completionCount);
  releaseList(ed.abbrevs.replacementList, ed.abbrevs.replacementDepth, ed.abbrevs.replacementCount);
  TextLine line;
  while (readTextLine(abbreviationChannel, line)) {
    const std::string_view text = line.text.view();
    if (pc::heap::largestFreeBlock() <= text.size()) break;
    const bool replacement = text.find(static_cast<char>(BELL)) != std::string_view::npos;
    bool stored = true;
    if (replacement && ed.abbrevs.replacementCount < ABBREVIATION_LIST_SIZE)
      stored = addToList(ed.abbrevs.replacementList, ed.abbrevs.replacementDepth, ed.abbrevs.replacementCount, text);
    else if (!replacement && ed.abbrevs.completionCount < ABBREVIATION_LIST_SIZE)
      stored = addToList(ed.abbrevs.completionList, ed.abbrevs.completionDepth, ed.abbrevs.completionCount, text);
    if (!stored) break;
  }
  closeChannel(abbreviationChannel);
}

// The word before the cursor, as far as it lies before the cursor.
LineStr wordBeforeCursor() { return wordAtCursor(true).word; }

LineStr completionPrefix() {
  const LineStr word = wordBeforeCursor();
  LineStr prefix;
  for (int i = 1; i <= word.length(); i++)
    if (word[i] > LAST_NON_PREFIX_CODE) prefix.append(word[i]);
  return prefix;
}

LineStr trimmedCopy(const uint8_t* chars, int length) {
  while (length > 0 && chars[length - 1] == ' ') length--;
  return LineStr(std::string_view(reinterpret_cast<const char*>(chars), length));
}

enum class Offer { ACCEPTED, CHARACTERWISE, NEXT, CANCELLED };

void showOffer(const CompletionCandidate& c) {
  showMessage(cp(" Подходящая строка: "));
  const int count = std::min(OFFER_WIDTH, c.line.length() - c.from + 1);
  if (count > 0) writeAt(OFFER_COLUMN, 2, LineStr(c.line.view().substr(c.from - 1, count)));
}

// Shows the candidate and lets the next key decide, leaving in the keyboard buffer the keys that
// are handled afterwards ("\" and any key that declines the offer).
Offer offer(const CompletionCandidate& c) {
  showOffer(c);
  while (!keyPending()) pc::waitForInput();
  const uint16_t key = pc::kbd::peekHeadWord();
  Offer outcome = Offer::CANCELLED;
  if (key == ENTER_KEY || key == ALT_BACKSLASH_KEY) {
    readKey();
    std::vector<RememberedChar> rest;
    for (const RememberedChar& m : c.marks)
      if (m.pos >= c.restStart && m.pos <= c.restEnd) rest.push_back({static_cast<uint8_t>(m.pos - c.restStart + 1), m.ch});
    typeString(c.line.view().substr(c.restStart - 1, c.restEnd - c.restStart + 1), false, rest);
    pc::kbd::flush();
    outcome = Offer::ACCEPTED;
  } else if (key == BACKSLASH_KEY) {
    ed.abbrevs.completionLine = c.line;
    keepTextMarks(MARKED_COMPLETION, c.line.view(), c.marks);
    ed.abbrevs.completionState = static_cast<uint8_t>(c.restStart);
    outcome = Offer::CHARACTERWISE;
  } else if (key == BACKSPACE_KEY) {
    readKey();
    outcome = Offer::NEXT;
  }
  clearMessageLine();
  return outcome;
}

// Offers the candidates one after the other while the user asks for the next; true when an offer
// ended the search (accepted, declined or continued character by character).
template <class NextCandidate>
bool offerEach(NextCandidate next) {
  CompletionCandidate c;
  while (next(c))
    if (offer(c) != Offer::NEXT) return true;
  return false;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix; }

// Types the next character of the candidate line; false when the line has no more.
bool typeNextCandidateCharacter() {
  if (ed.abbrevs.completionState > ed.abbrevs.completionLine.length()) return false;
  const int at = ed.abbrevs.completionState;
  const char c = static_cast<char>(ed.abbrevs.completionLine[at]);
  std::vector<RememberedChar> mark;
  for (const RememberedChar& m : textMarks(MARKED_COMPLETION, ed.abbrevs.completionLine.view()))
    if (m.pos == at) mark.push_back({1, m.ch});
  typeString(std::string_view(&c, 1), false, mark);
  ed.abbrevs.completionState++;
  return true;
}

void completeWord() {
  if (ed.abbrevs.completionState > 0) {
    if (typeNextCandidateCharacter()) {
      enterStage(TEXT_STAGE);
      return;
    }
    ed.abbrevs.completionState = 0;
  }
  const LineStr prefix = completionPrefix();
  if (prefix.length() == 0) {
    enterStage(WAIT_STAGE);
    return;
  }
  int entry = 0;
  auto fromList = [&](CompletionCandidate& c) {
    while (entry < ed.abbrevs.completionCount) {
      const std::string_view text = heapText(ed.abbrevs.completionList[entry++]);
      if (text == prefix.view() || !startsWith(text, prefix.view())) continue;
      c.line.assign(text);
      c.from = 1;
      c.restStart = prefix.length() + 1;
      c.restEnd = c.line.length();
      c.marks.clear();
      return true;
    }
    return false;
  };
  TextCompletions inText(prefix);
  auto fromText = [&](CompletionCandidate& c) { return inText.next(c); };
  if (!offerEach(fromList)) offerEach(fromText);
  enterStage(TEXT_STAGE);
}

// Adds a line at the end of shorts.zlt. The file is written anew through a channel that replaces
// it only when complete, so that a failed write leaves the old file whole; a last line without
// its line end gets one, so that the new text starts a line of its own.
bool appendToAbbreviationFile(std::string_view text) {
  TextChannel out;
  if (openForWriting(out, ABBREVIATION_FILE_NAME) != pc::dos::OK) {
    showWriteError();
    return false;
  }
  char last = '\n';
  pc::dos::Handle in;
  if (pc::dos::exists(ABBREVIATION_FILE_NAME) && pc::dos::open(ABBREVIATION_FILE_NAME, pc::dos::Access::Read, in) == pc::dos::OK) {
    char chunk[16 * 1024];
    size_t got = 0;
    while (pc::dos::read(in, chunk, sizeof chunk, got) == pc::dos::OK && got > 0) {
      if (!writeBytes(out, std::string_view(chunk, got))) break;
      last = chunk[got - 1];
    }
    pc::dos::close(in);
  }
  std::string added = last == '\n' || last == '\r' ? "" : "\r\n";
  added += text;
  added += "\r\n";
  writeBytes(out, added);
  if (closeChannel(out) != pc::dos::OK) {
    showWriteError();
    return false;
  }
  return true;
}

void appendText(std::string_view text) {
  if (text.empty()) return;
  if (appendToAbbreviationFile(text)) loadAbbreviations();
  clearMessageLine();
  enterStage(LAYOUT_STAGE);
}

}  // namespace

TextCompletions::TextCompletions(const LineStr& prefix)
    : prefix_(prefix), cursorLine_(ed.curLine), cursorCol_(ed.curCol), line_(ed.curLine) {}

bool TextCompletions::matchAt(const uint8_t* chars, int length, int p) const {
  const int n = prefix_.length();
  if (p + n - 1 > length) return false;
  const uint8_t* at = chars + p - 1;
  if (pass_ == 0) return std::memcmp(at, prefix_.data + 1, n) == 0;
  const uint8_t* map = upper().map;
  for (int i = 0; i < n; i++)
    if (map[at[i]] != map[prefix_[i + 1]]) return false;
  return true;
}

// The occurrence at p, when it starts a word of three characters or more and leaves a rest to
// propose. A Cyrillic prefix leaves the last two letters (the word's ending) to the user.
bool TextCompletions::candidateAt(const uint8_t* chars, int length, int p, CompletionCandidate& out) const {
  if (p > 1) {
    const uint8_t before = chars[p - 2];
    if (before > LAST_NON_PREFIX_CODE && !isWordDelimiter(before)) return false;
  }
  int end = p;  // the word's last column
  while (end < length && chars[end] != ' ') end++;
  if (end - p + 1 < 3) return false;
  const int restStart = p + prefix_.length();
  int rest = end - restStart + 1;
  if (prefix_[1] >= 128) {
    rest -= 2;
    if (rest == 0) rest = 1;
    else if (rest < 0) return false;
  }
  if (rest <= 0) return false;
  out.line = trimmedCopy(chars, length);
  out.from = p;
  out.restStart = restStart;
  out.restEnd = restStart + rest - 1;
  return true;
}

// Moves to the next line of the search order; false when both passes are done.
bool TextCompletions::advanceLine() {
  pos_ = 1;
  if (!down_) {
    if (line_ > 1) {
      line_--;
      return true;
    }
    down_ = true;
    line_ = cursorLine_;
  }
  if (line_ < ed.lineCount) {
    line_++;
    return true;
  }
  if (pass_ == 1) return false;
  pass_ = 1;
  down_ = false;
  line_ = cursorLine_;
  return true;
}

bool TextCompletions::next(CompletionCandidate& out) {
  if (prefix_.length() == 0) return false;
  const uint8_t first = prefix_[1];
  const uint8_t* map = upper().map;
  for (;;) {
    if (line_ < 1 || line_ > ed.lineCount) {
      if (!advanceLine()) return false;
      continue;
    }
    const uint8_t* stored = linePtr(line_);
    int length = stored[0];
    const uint8_t* chars = stored + 1;
    // The word being typed ends at the cursor: the character there counts as a blank.
    LineStr withBlank;
    if (line_ == cursorLine_ && cursorCol_ >= 1 && cursorCol_ <= length) {
      std::memcpy(withBlank.data, stored, length + 1u);
      withBlank[cursorCol_] = ' ';
      chars = withBlank.data + 1;
    }
    while (pos_ <= length) {
      const int p = pos_;
      if (pass_ == 0) {
        const void* hit = std::memchr(chars + p - 1, first, static_cast<size_t>(length - p + 1));
        if (!hit) break;
        pos_ = static_cast<int>(static_cast<const uint8_t*>(hit) - chars) + 1;
      } else if (map[chars[p - 1]] != map[first]) {
        pos_++;
        continue;
      }
      const int at = pos_++;
      if (matchAt(chars, length, at) && candidateAt(chars, length, at, out)) {
        out.marks.clear();
        if (holdsRemembered(ed.depth))
          if (const LineOrigin* origin = originOf(ed.depth, lineRef(line_)); origin && origin->remembered)
            out.marks = *origin->remembered;
        return true;
      }
    }
    if (!advanceLine()) return false;
  }
}

void loadAbbreviations() {
  if (!pc::dos::exists(ABBREVIATION_FILE_NAME)) return;
  // A file that exists but cannot be read (a directory of that name, no permission) leaves the
  // abbreviations in use as they are.
  if (openForReading(abbreviationChannel, ABBREVIATION_FILE_NAME) != pc::dos::OK) return;
  readAbbreviationLines();
}

void reloadAbbreviationFile() { loadAbbreviations(); }

bool namesAbbreviationFile(std::string_view name) {
  if (name.size() != std::strlen(ABBREVIATION_FILE_NAME)) return false;
  for (size_t i = 0; i < name.size(); i++)
    if (lowerCase866(static_cast<uint8_t>(name[i])) != static_cast<uint8_t>(ABBREVIATION_FILE_NAME[i])) return false;
  return true;
}

bool replaceAbbreviation() {
  if (ed.curCol <= 1 || lineChar(ed.curLine, ed.curCol - 1) == ' ') return false;
  const LineStr prefix = wordBeforeCursor();
  if (prefix.length() == 0) return false;
  for (int i = 0; i < ed.abbrevs.replacementCount; i++) {
    const std::string_view entry = heapText(ed.abbrevs.replacementList[i]);
    const size_t bell = entry.find(static_cast<char>(BELL));
    // The abbreviation is what stands before the bell, at least one character.
    if (bell == 0 || entry.substr(0, bell) != prefix.view()) continue;
    if (ed.history.lineSaved == 0) saveLineToHistory(ed.curLine);
    ed.curCol = static_cast<int16_t>(ed.curCol - prefix.length());
    if (ed.insertMode == 1) deleteChars(ed.curLine, ed.curCol, prefix.length());
    std::string expansion(entry.substr(bell + 1));
    if (!expansion.empty() && static_cast<uint8_t>(expansion.back()) == BACKSPACE_CHAR)
      expansion.pop_back();
    else
      expansion += ' ';
    typeString(expansion, false);
    return true;
  }
  return false;
}

void ExpandAbbrev() { completeWord(); }

void AppendWord() {
  LineStr word;
  ed.failFlag = FAIL_NONE;
  promptLine(word, PROMPT_MACRO_WORD);
  if (ed.failFlag != FAIL_NONE) return;
  appendText(word.view());
}

void AppendLine() {
  const LineStr line = getLine(ed.curLine);
  const int first = firstNonBlank(line);
  const int last = trimmedLength(line);
  if (first == 0 || last < first) return;
  appendText(line.view().substr(first - 1, last - first + 1));
}

}  // namespace zolten
