// A case of an edit to the first line of a UTF-8 text: the line before, the keys, the line as
// the save writes it. A second line keeps the text UTF-8 whatever the first line holds.
#pragma once
#include <string>
#include <vector>

const std::string UTF8_TAIL = "ж\r\n";

struct Utf8LineCase {
  const char* what;
  std::string before;  // the first line, UTF-8
  std::string keys;
  std::string after;   // the first line as saved
};

// Writes the text as t.txt in dir (with n.txt, a one-line text to nest), types the case's keys
// and F2; returns the saved file.
std::string editAndSave(const Utf8LineCase& c, const std::string& dir, const std::vector<std::string>& env = {});
