// A small JSON reader for the headless dump.
#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// type tells which field holds the value; the others keep their defaults, so reading the wrong one
// gives 0, false or empty.
struct Json {
  enum Type { NUL, BOOL, NUMBER, STRING, ARRAY, OBJECT } type = NUL;
  bool boolean = false;
  double number = 0;
  std::string string;  // UTF-8
  std::vector<Json> array;
  std::map<std::string, Json> object;

  // Throws when the key is absent; ask has first for an optional field.
  const Json& operator[](const std::string& key) const {
    auto it = object.find(key);
    if (it == object.end()) throw std::runtime_error("no field " + key);
    return it->second;
  }
  // Counts from 0 and throws std::out_of_range past the end.
  const Json& operator[](size_t i) const { return array.at(i); }
  long asInt() const { return static_cast<long>(number); }
  bool isNull() const { return type == NUL; }
  bool has(const std::string& key) const { return object.count(key) > 0; }

  static Json parse(const std::string& text);
};
