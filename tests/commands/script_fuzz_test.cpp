// Random key scripts through the built editor: keys with every prefix, raw pairs, Alt-keypad
// codes, mouse gestures, waits and typed-ahead bursts, on texts of every kind and with the
// switches that change the screen and the memory. Whatever the script, the editor neither fails
// nor reports to the sanitizers, its state stays sound, and every text row it shows holds the
// line the state says it does. A bounded number of scripts, so that it runs with every build.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "support/json.h"
#include "support/run_editor.h"

namespace {

struct FuzzText {
  std::string name;
  std::string bytes;
  std::vector<std::string> switches;
};

std::string repeated(const std::string& line, int count) {
  std::string out;
  for (int i = 0; i < count; i++) out += line;
  return out;
}

// Colour marks, a line colour mark and control symbols.
constexpr char CONTROL_TEXT[] = "A\x02\x04 word two\r\n\x00\x0e\x01text\r\nend\x04\t   \r\n\x07\x08\x10\x1f\r\n";

const std::vector<FuzzText>& texts() {
  static const std::vector<FuzzText> all = {
      {"plain.txt", "aaaa bbbb cccc dddd\r\n1) eeee ffff\r\n\r\n        gggg hhhh iiii\r\n* jj kk\r\n", {}},
      {"p.pas", "program x;\r\nbegin { comment } x := 1; end.\r\n", {"--no-mouse"}},
      {"a.asm", "mov ax,bx ; comment\r\n\tjmp x\r\n", {"--screen", "132x60", "/24"}},
      // A header of three lines ending in a ruler (code page 866: ─ C4h, ┼ C5h).
      {"h.txt",
       "\x87\xa0\xa3\xae\xab\xae\xa2\xae\xaa\r\n\xa2\xe2\xae\xe0\xa0\xef\r\n"
       "\xc4\xc4\xc4\xc5\xc4\xc4\xc4\xc4\xc5\xc4\xc4\xc4\r\n\xe2\xa5\xab\xae \xad\xa0 \xa4\xa5\xab\xa5\r\n" +
           repeated("line of the body\r\n", 40),
       {"--screen", "100x40", "/42", "/J"}},
      {"w.20", "aaaa bbbb cccc dddd\neeee ffff\n", {"/D1"}},
      {"c.txt", repeated("\xcf\xf0\xe8\xe2\xe5\xf2 \xec\xe8\xf0\r\n", 3), {"--no-ems"}},
      {"ctl.txt", std::string(CONTROL_TEXT, sizeof CONTROL_TEXT - 1), {}},
      {"long.txt", std::string(300, 'x') + "\r\n" + repeated("word ", 60) + "\r\n", {"--heap", "60"}},
      {"full.20", repeated("aaaa bbbb cccc dddd\r\n", 12287), {}},
      {"NEW.TXT", "", {"--heap", "56", "--no-ems"}},
  };
  return all;
}

// One random step of a script, in the headless notation.
std::string randomStep(std::mt19937& rng) {
  static const char* names[] = {"Enter", "Tab", "BS",   "Space", "Ins", "Del", "Home", "End",   "PgUp", "PgDn",
                                "Up",    "Down", "Left", "Right", "F3",  "F4",  "F5",   "F8",    "F9",   "F10",
                                "F11",   "F12",  "F1",   "F6",    "F7",  "KP/", "KP+",  "KPEnter"};
  static const char* prefixes[] = {"", "S-", "RS-", "C-", "A-", "SL-", "C-S-", "C-RS-", "C-A-", "A-S-"};
  static const std::string typed = "abc de fgh  ij.,() 12) * xyz{};:=\\";
  // Alt-X is left out: it would end most runs early.
  static const std::string altKeys = "abcdefghijklmnopqrstuvwyz0123456789[];',./\\-=";
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const int kind = pick(100);
  if (kind < 40) {
    const char c = typed[pick(static_cast<int>(typed.size()))];
    return std::string(1, c);
  }
  if (kind < 45) return pick(2) ? "\xd0\xb6" : "\xd1\x80";  // ж, р
  if (kind < 70) return std::string("<") + prefixes[pick(10)] + names[pick(28)] + ">";
  if (kind < 76) return std::string("<A-") + altKeys[pick(static_cast<int>(altKeys.size()))] + ">";
  if (kind < 79) return std::string("<C-") + "abcdefghijklmnopqrstuvwxyz[]\\"[pick(29)] + ">";
  char raw[32];
  if (kind < 84) {
    std::snprintf(raw, sizeof raw, "<raw:%02X:%02X>", pick(256), pick(256));
    return raw;
  }
  if (kind < 87) return "<alt:" + std::to_string(1 + pick(255)) + ">";
  const std::string cell = std::to_string(1 + pick(80)) + "," + std::to_string(1 + pick(25));
  const std::string other = std::to_string(1 + pick(80)) + "," + std::to_string(1 + pick(25));
  switch (kind) {
    case 87: case 88: case 89: return "<click:" + cell + ">";
    case 90: return "<rclick:" + cell + ">";
    case 91: return "<drag:" + cell + "," + other + ">";
    case 92: return "<rdrag:" + cell + "," + other + ">";
    case 93: return "<both:" + cell + ">";
    case 94: return "<hold:80," + std::string(pick(2) ? "1" : "25") + "," + std::to_string(1 + pick(1500)) + ">";
    case 95: case 96: return "<wait:" + std::to_string(pick(2500)) + ">";
    case 97: return pick(2) ? "<caps:on>" : "<caps:off>";
    default: return "<burst>ab <Down>cd<Left></burst>";
  }
}

// UTF-8 text as its characters.
std::vector<std::string> characters(const std::string& utf8) {
  std::vector<std::string> out;
  for (size_t i = 0; i < utf8.size();) {
    size_t n = 1;
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0xF0) n = 4;
    else if (c >= 0xE0) n = 3;
    else if (c >= 0xC0) n = 2;
    out.push_back(utf8.substr(i, n));
    i += n;
  }
  return out;
}

// Lines with control characters (shown as symbols and colour marks) are left out of the check.
bool plainLine(const std::vector<std::string>& chars) {
  for (const std::string& c : chars)
    if (c.size() == 1 && (static_cast<unsigned char>(c[0]) < 0x20 || c[0] == 0x7F)) return false;
  return true;
}

// What a text row shows of a plain line: the window from hScroll on, blank-filled. FFh is shown
// as a blank.
std::vector<std::string> shownPart(const std::vector<std::string>& chars, int hScroll, int width) {
  std::vector<std::string> row;
  for (int x = 0; x < width; x++) {
    const size_t p = static_cast<size_t>(hScroll + x);
    std::string c = p < chars.size() ? chars[p] : " ";
    row.push_back(c == "\xc2\xa0" ? " " : c);
  }
  return row;
}

// Empty when the screen agrees with the state; otherwise what differs.
std::string screenMismatch(const HeadlessRun& run) {
  const Json& s = run.state();
  const Json& cursor = run.dump["cursor"];
  const int cols = static_cast<int>(run.dump["cols"].asInt()), rows = static_cast<int>(run.dump["rows"].asInt());
  // In a question, a prompt or a timed message the editor is not between commands.
  if (!cursor["visible"].boolean || cursor["row"].asInt() <= 2 || cursor["col"].asInt() > cols) return "";
  if (s.has("tabView") && s["tabView"].asInt() != 0) return "";
  const std::vector<std::string> lines = run.lines();
  const int header = static_cast<int>(s["headerLineCount"].asInt());
  const int top = static_cast<int>(s["topLine"].asInt()), firstRow = static_cast<int>(s["firstTextRow"].asInt());
  const int hScroll = static_cast<int>(s["hScroll"].asInt());
  for (int r = 3; r <= rows; r++) {
    const int n = r < firstRow ? r - 2 : top + r - firstRow;
    std::vector<std::string> chars;
    if (n <= static_cast<int>(lines.size())) chars = characters(lines[n - 1]);
    if (!plainLine(chars)) continue;
    if (characters(run.row(r)) != shownPart(chars, hScroll, cols))
      return "row " + std::to_string(r) + " should show line " + std::to_string(n) + ": " + run.row(r);
  }
  const int curLine = static_cast<int>(s["curLine"].asInt());
  const int wantRow = curLine <= header ? curLine + 2 : curLine - top + firstRow;
  const int wantCol = static_cast<int>(s["curCol"].asInt()) - hScroll;
  if (cursor["row"].asInt() != wantRow || cursor["col"].asInt() != wantCol)
    return "cursor at " + std::to_string(cursor["col"].asInt()) + "," + std::to_string(cursor["row"].asInt());
  return "";
}

void checkRun(const HeadlessRun& run, const std::string& what) {
  const int code = run.exitCode;
  EXPECT_TRUE(code == 124 || (code >= 0 && code <= 3)) << what << ": exit " << code << "\n" << run.stderrText;
  EXPECT_EQ(run.stderrText.find("runtime error"), std::string::npos) << what << "\n" << run.stderrText;
  EXPECT_EQ(run.stderrText.find("Sanitizer"), std::string::npos) << what << "\n" << run.stderrText;
  ASSERT_FALSE(run.dump.isNull()) << what;
  const Json& s = run.state();
  const long lineCount = s["lineCount"].asInt(), curLine = s["curLine"].asInt();
  // A start-up that found too little memory ends before there is a text.
  if (!run.dump["exit"].isNull() && lineCount == 0) return;
  EXPECT_GE(lineCount, 1) << what;
  EXPECT_TRUE(curLine >= 1 && curLine <= lineCount) << what << ": curLine " << curLine << " of " << lineCount;
  for (const std::string& line : run.lines()) EXPECT_LE(characters(line).size(), 255u) << what;
  // One block at a time, inside the text, first before last.
  const long lineFirst = s["lineBlockFirst"].asInt(), lineLast = s["lineBlockLast"].asInt();
  const long rectFirst = s["rectFirstLine"].asInt(), rectLast = s["rectLastLine"].asInt();
  EXPECT_FALSE(lineFirst > 0 && rectFirst > 0) << what << ": two blocks";
  if (lineFirst > 0) {
    EXPECT_TRUE(lineFirst <= lineLast && lineLast <= lineCount) << what << ": lines " << lineFirst << "-" << lineLast;
  } else {
    EXPECT_EQ(lineLast, 0) << what;
  }
  if (rectFirst > 0) {
    const long firstCol = s["rectFirstCol"].asInt(), lastCol = s["rectLastCol"].asInt();
    EXPECT_TRUE(rectFirst <= rectLast && rectLast <= lineCount) << what << ": rect lines " << rectFirst << "-" << rectLast;
    EXPECT_TRUE(firstCol >= 1 && firstCol <= lastCol && lastCol <= 255) << what << ": rect columns " << firstCol << "-"
                                                                        << lastCol;
  } else {
    EXPECT_EQ(rectLast, 0) << what;
  }
  for (int r = 1; r <= static_cast<int>(run.dump["rows"].asInt()); r++)
    EXPECT_EQ(run.row(r).find("ОШИБКА ВО ВРЕМЯ"), std::string::npos) << what;
  if (run.dump["exit"].isNull()) {
    EXPECT_EQ(screenMismatch(run), "") << what;
  }
}

TEST(ScriptFuzz, RandomScriptsNeverBreakTheEditor) {
  constexpr int STEPS = 250;
  for (unsigned seed = 1; seed <= texts().size(); seed++) {
    const FuzzText& text = texts()[seed - 1];
    std::mt19937 rng(seed);
    std::string script;
    for (int i = 0; i < STEPS; i++) script += randomStep(rng);
    // Let a timed message run out, so that the run ends between commands.
    script += "<wait:2500><wait:2500>";
    const std::string dir = makeTempDir();
    if (text.name != "NEW.TXT") writeFile(dir + "/" + text.name, text.bytes);
    // F1 opens this one, not the help text the program ships, which random keys could save over.
    writeFile(dir + "/zolten.hlp", "help\r\n");
    std::vector<std::string> args = text.switches;
    args.push_back(text.name);
    checkRun(runHeadless(script, args, dir), "seed " + std::to_string(seed) + " on " + text.name);
  }
}

}  // namespace
