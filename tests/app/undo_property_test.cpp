// The undo history on random edits through the headless runner: every edit undone gives the file
// back byte for byte, every undo redone gives the edited text back; and random interleavings of
// edits, Undo and Redo against a model, a list of the texts each step made.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/linestr.h"
#include "support/blocks_test_support.h"
#include "support/json.h"
#include "support/run_editor.h"

using namespace zolten;

namespace {

// Pressed with nothing left to undo or redo, each only sounds a beep, which both tests count.
const std::string UNDO = "<A-y>", REDO = "<A-d>";

// An n of 0 gives an empty string, which randomEdit uses for a cursor that stays where it is.
std::string times(const std::string& keys, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += keys;
  return out;
}


struct Text {
  const char* what;
  std::string bytes;
};

// Every line gets the end, the last one too: {"one", "two"} with "\n" becomes "one\ntwo\n".
std::string cp866Lines(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string bytes;
  for (const auto& l : lines) bytes += cp(l) + end;
  return bytes;
}

// Texts whose bytes a save gives back only through what their lines were read as: trailing
// blanks, bare LF ends, code page 1251 punctuation that 866 lacks, UTF-8 characters edited as
// stand-ins, a header with a ruler.
std::vector<Text> texts() {
  // Six pieces of eight characters make a ruler 48 characters long.
  std::string ruler;
  for (int i = 0; i < 6; i++) ruler += cp("┼───────");
  // Code page 1251: "Привет, «мир» — это текст" and more, with quotes and dashes 866 lacks.
  const std::string w1251 =
      "\xCF\xF0\xE8\xE2\xE5\xF2, \xAB\xEC\xE8\xF0\xBB \x97 \xFD\xF2\xEE \xF2\xE5\xEA\xF1\xF2\r\n"
      "\xE2\xF2\xEE\xF0\xE0\xFF \x93\xF1\xF2\xF0\xEE\xEA\xE0\x94 \x96 \xE8 \xE5\xF9\xB8\r\n"
      "\xF2\xF0\xE5\xF2\xFC\xFF \xF1\xF2\xF0\xEE\xEA\xE0 \x85 \xEA\xEE\xED\xE5\xF6\r\n"
      "\xF7\xE5\xF2\xE2\xE5\xF0\xF2\xE0\xFF\r\n";
  return {
      {"code page 866 with trailing blanks",
       cp866Lines({"Первая строка текста  ", "вторая строка", "", "четвёртая строка с пробелом ", "пятая"})},
      {"code page 866 with bare LF ends", cp866Lines({"one line", "two lines", "three", "four"}, "\n")},
      {"code page 1251 with punctuation", w1251},
      {"UTF-8 with stand-ins",
       "Текст — с тире\r\nи «кавычками» ✓\r\nтретья строка € евро\r\nпоследняя\r\n"},
      {"a header with a ruler", cp("Заголовок") + "\r\n" + ruler + "\r\n" + cp866Lines({"текст один", "текст два", "три"})},
  };
}

// One random edit of any kind, complete with whatever it asks.
std::string randomEdit(std::mt19937& rng) {
  // Gives 0 to n - 1 from the caller's generator, so one seed repeats the same edits from run to
  // run.
  auto pick = [&](int n) { return static_cast<int>(rng() % n); };
  const std::string words[] = {"ab", "слово", "x y", "long words here", "Ёж"};
  // Drawn before the kind is chosen, so the kinds that ignore it use up these draws as well.
  // Moving it into the cases would change the edits every seed stands for. The line is 1 to 5,
  // with 0 to 5 steps to the right.
  const std::string place = go(1 + pick(5)) + times("<Right>", pick(6));
  // The draw is 0 to 21, and 21 falls to the default. A new case needs a larger bound here, or it
  // is never reached.
  switch (pick(22)) {
    case 0: return place + words[pick(5)];
    case 1: return place + times("<BS>", 1 + pick(3));
    case 2: return place + times("<Del>", 1 + pick(3));
    case 3: return place + "<F3>";
    case 4: return place + "<F8>";
    case 5: return place + "<A-s>";
    case 6: return place + "<End><A-j>";
    case 7: return place + "<C-y>0";
    case 8: return place + "<A-w>";
    case 9: return place + "<C-BS>";
    case 10: return place + "<C-k>";
    case 11: {
      const std::string ops[] = {"<A-c>", "<A-m>", "<A-g>", "<C-Ins>", "<C-Del>", "<S-F5>", "<S-F3>"};
      return go(1 + pick(3)) + "<A-l>" + times("<Down>", pick(3)) + "<A-l>" + go(1 + pick(5)) + ops[pick(7)] + "<A-u>";
    }
    case 12: {
      const std::string ops[] = {"<A-c>", "<A-g>", "<A-f>#", "<S-F6>"};
      return go(1 + pick(3)) + "<Right><A-b><Down><Right><Right><A-b>" + go(1 + pick(5)) + ops[pick(4)] + "<A-u>";
    }
    case 13: return place + "<C-f>";
    case 14: return place + "<C-l>";
    case 15: return place + "<C-r>";
    case 16: return place + "<C-c>";
    case 17: return "<F6>e<Enter><C-k>EE<Enter><Enter>01<wait:2100>";
    case 18: return place + "<paste>pasted<Enter>текст</paste>";
    case 19: return place + "<S-F10>";
    case 20: return place + "<A-r>";
    default: return place + "a<A-\\>";
  }
}

struct Outcome {
  HeadlessRun run;
  std::string saved;
};

// Each run gets a new folder with the original bytes, so nothing saved by one run reaches the
// next. The file is read back only after the run has ended.
Outcome runOn(const Text& t, const std::string& name, const std::string& keys) {
  const std::string dir = makeTempDir();
  writeFile(dir + "/" + name, t.bytes);
  Outcome r{runHeadless(keys, {name}, dir), ""};
  r.saved = readFile(dir + "/" + name);
  return r;
}

TEST(UndoProperty, EverythingUndoneGivesTheFileBackAndRedoneTheEdits) {
  // ENOUGH allows ten presses for each of the 12 edits, since one edit may take several steps to
  // undo. Raise it along with EDITS: too few presses would leave edits in place and fail the
  // comparisons.
  constexpr int SEQUENCES_PER_TEXT = 10, EDITS = 12, ENOUGH = 120;
  for (const Text& t : texts()) {
    for (int seed = 1; seed <= SEQUENCES_PER_TEXT; seed++) {
      // Seeded anew for each text, so a given seed tries the same keys on all the texts.
      std::mt19937 rng(static_cast<unsigned>(seed));
      std::string edits;
      for (int i = 0; i < EDITS; i++) edits += randomEdit(rng);
      SCOPED_TRACE(std::string(t.what) + ", seed " + std::to_string(seed) + ": " + edits);
      // A run without keys shows how the editor reads the untouched file; the lines after undoing
      // are compared with that and not with the raw bytes.
      const Outcome original = runOn(t, "t.txt", "");
      const Outcome edited = runOn(t, "t.txt", edits);
      ASSERT_FALSE(edited.run.dump.isNull()) << edited.run.stderrText;
      // The edits may beep by themselves, so only beeps beyond this number show that Undo ran out
      // of steps.
      const int editBeeps = edited.run.dump["beeps"].asInt();

      const Outcome undone = runOn(t, "t.txt", edits + times(UNDO, ENOUGH) + "<F2>");
      ASSERT_FALSE(undone.run.dump.isNull()) << undone.run.stderrText;
      EXPECT_GT(undone.run.dump["beeps"].asInt(), editBeeps) << "undone until the refusal tone";
      EXPECT_EQ(undone.run.lines(), original.run.lines());
      EXPECT_EQ(undone.saved, t.bytes) << "the file written after undoing everything";
      EXPECT_EQ(undone.run.state()["headerLineCount"].asInt(), original.run.state()["headerLineCount"].asInt());

      // The same keys without <F2>: here the modified flag has to be cleared by undoing alone, not
      // by saving.
      const Outcome notSaved = runOn(t, "t.txt", edits + times(UNDO, ENOUGH));
      EXPECT_EQ(notSaved.run.state()["modified"].asInt(), 0);

      // Redo is pressed as often as Undo, so it can bring back every step undone. The result is
      // held against the run that only made the edits, its modified flag included.
      const Outcome redone = runOn(t, "t.txt", edits + times(UNDO, ENOUGH) + times(REDO, ENOUGH));
      EXPECT_EQ(redone.run.lines(), edited.run.lines());
      EXPECT_EQ(redone.run.state()["modified"].asInt(), edited.run.state()["modified"].asInt());
    }
  }
}

// Edits of one step each (a cursor key before every one, so no two join), Undo and Redo at
// random; after each, the text is the model's: the text of the newest step not undone.
TEST(UndoProperty, InterleavingsFollowTheModel) {
  // Every operation replays the whole key string in a new run, so the count of runs is 8 times 14,
  // plus one starting run for each seed.
  constexpr int SEQUENCES = 8, OPERATIONS = 14;
  const Text t{"", cp866Lines({"first", "second", "third", "fourth"})};
  for (int seed = 1; seed <= SEQUENCES; seed++) {
    std::mt19937 rng(static_cast<unsigned>(seed) * 7919u);
    auto pick = [&](int n) { return static_cast<int>(rng() % n); };
    const Outcome start = runOn(t, "t.txt", "");
    // The last text in done is the current one, and the last in undone is what the next Redo
    // brings back. The first in done is the untouched text and is never removed, so done is never
    // empty.
    std::vector<std::vector<std::string>> done = {start.run.lines()}, undone;
    std::string keys;
    int beeps = 0;
    for (int op = 0; op < OPERATIONS; op++) {
      const int lineCount = static_cast<int>(done.back().size());
      const int kind = pick(3);
      std::string step;
      if (kind == 0) {
        // Drawn from the model's current text, so the line exists whatever was edited or undone
        // before.
        const int line = 1 + pick(lineCount);
        // When a single line is left, the fifth choice types "q" in place of <C-y>, as each edit
        // has to change the text for the check below.
        const std::string edits[] = {go(line) + "zz", go(line) + "<F3>", go(line) + "<F8>", go(line) + "<A-s>",
                                     lineCount > 1 ? go(1) + "<C-y>" : go(line) + "q"};
        step = edits[pick(5)];
      } else {
        step = kind == 1 ? UNDO : REDO;
      }
      keys += step;
      SCOPED_TRACE("seed " + std::to_string(seed) + ": " + keys);
      const Outcome r = runOn(t, "t.txt", keys);
      ASSERT_FALSE(r.run.dump.isNull()) << r.run.stderrText;
      const int nowBeeps = r.run.dump["beeps"].asInt();
      if (kind == 0) {
        ASSERT_NE(r.run.lines(), done.back()) << "every edit of the model changes the text";
        done.push_back(r.run.lines());
        // A new edit drops what could be redone, so a Redo straight after it must be refused.
        undone.clear();
      } else {
        // A done list of one text means that every edit is undone already.
        const bool nothing = kind == 1 ? done.size() == 1 : undone.empty();
        if (nothing) {
          // Beeps add up over a run and each run repeats the earlier keys, so one refusal is
          // exactly one more than in the run before.
          EXPECT_EQ(nowBeeps, beeps + 1) << "refused";
        } else {
          EXPECT_EQ(nowBeeps, beeps);
          if (kind == 1) {
            // Copy first, then remove: the pop destroys the text that back() refers to.
            undone.push_back(done.back());
            done.pop_back();
          } else {
            done.push_back(undone.back());
            undone.pop_back();
          }
        }
        EXPECT_EQ(r.run.lines(), done.back());
        // Undoing back to the starting text clears the flag and redoing sets it again: an edit
        // gives 1, Undo 0, Redo 1.
        EXPECT_EQ(r.run.state()["modified"].asInt(), done.size() == 1 ? 0 : 1);
      }
      beeps = nowBeeps;
    }
  }
}

}  // namespace
