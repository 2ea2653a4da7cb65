/*
 * Runs one line-edit case through the headless editor, with its input files rewritten first, and
 * returns the saved bytes.
 */
#include "support/utf8_line_case.h"

#include "support/run_editor.h"

std::string editAndSave(const Utf8LineCase& c, const std::string& dir, const std::vector<std::string>& env) {
  writeFile(dir + "/t.txt", c.before + "\r\n" + UTF8_TAIL);
  writeFile(dir + "/n.txt", "b\r\n");
  runHeadless(c.keys + "<F2>", {"t.txt"}, dir, env);
  return readFile(dir + "/t.txt");
}
