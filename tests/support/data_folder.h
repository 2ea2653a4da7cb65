// A folder of its own for the editor's data files (KEYDEF.ZLT, KBDBUFER.ZLT, shorts.zlt) and a
// text, with the editor run headless in it.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_frontend.h"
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

// In process: a booted machine with an empty store, working in a folder of its own (the data
// files are looked for in the current folder).
class InDataFolder : public ::testing::Test {
 protected:
  BootedMachine machine;
  DataFolder folder;

  void SetUp() override;
  void TearDown() override;
  void enter() { machine.fe.key(0x0D, 0x1C); }
  void esc() { machine.fe.key(0x1B, 0x01); }
  // Runs f while files may not grow beyond 16 KB, so that a longer write fails part way.
  template <class F>
  void withSmallFiles(F f) {
    limitFileSize(true);
    f();
    limitFileSize(false);
  }

 private:
  void limitFileSize(bool on);
  std::string previous_;
};
