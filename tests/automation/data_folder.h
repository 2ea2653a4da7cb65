// A folder of its own for the editor's data files (KEYDEF.ZLT, KBDBUFER.ZLT, shorts.zlt) and a
// text, with the editor run headless in it.
#pragma once
#include <string>
#include <vector>

#include "support/run_editor.h"

struct DataFolder {
  std::string dir = makeTempDir();

  // Writes a file of the folder; UTF-8 text is stored in code page 866 by put, bytes as they are
  // by putBytes.
  void put(const std::string& name, const std::string& utf8) const;
  void putBytes(const std::string& name, const std::string& bytes) const;
  std::string bytes(const std::string& name) const;
  bool has(const std::string& name) const;
  // Runs the editor on t.txt (written from lines first, CR LF after each) with the switches.
  HeadlessRun run(const std::string& keys, const std::vector<std::string>& lines = {""},
                  const std::vector<std::string>& switches = {}) const;
};
