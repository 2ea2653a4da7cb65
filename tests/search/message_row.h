// The message line of a headless run's screen, without its fill pattern.
#pragma once
#include <string>

#include "support/run_editor.h"

inline std::string messageOf(const HeadlessRun& run) {
  std::string row = run.row(2);
  const std::string fill = "\u2591";
  for (;;) {
    while (!row.empty() && row.back() == ' ') row.pop_back();
    if (row.size() >= fill.size() && row.compare(row.size() - fill.size(), fill.size(), fill) == 0)
      row.resize(row.size() - fill.size());
    else
      return row;
  }
}
