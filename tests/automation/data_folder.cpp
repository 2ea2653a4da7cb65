/*
 * Prepares files in a test's folder and runs the headless editor there. Text passes through cp on
 * its way to disk, while the byte functions neither convert nor check anything.
 */
#include "automation/data_folder.h"

#include <sys/stat.h>

#include "core/linestr.h"

void DataFolder::put(const std::string& name, const std::string& utf8) const { writeFile(dir + "/" + name, cp(utf8)); }

void DataFolder::putBytes(const std::string& name, const std::string& bytes) const { writeFile(dir + "/" + name, bytes); }

std::string DataFolder::bytes(const std::string& name) const { return readFile(dir + "/" + name); }

// True for a folder of that name as well.
bool DataFolder::has(const std::string& name) const {
  struct stat st;
  return stat((dir + "/" + name).c_str(), &st) == 0;
}

HeadlessRun DataFolder::run(const std::string& keys, const std::vector<std::string>& lines,
                            const std::vector<std::string>& switches) const {
  // Each run overwrites t.txt; no lines make it empty.
  std::string text;
  for (const auto& line : lines) text += cp(line) + "\r\n";
  writeFile(dir + "/t.txt", text);
  std::vector<std::string> args = switches;
  args.push_back("t.txt");
  return runHeadless(keys, args, dir);
}
