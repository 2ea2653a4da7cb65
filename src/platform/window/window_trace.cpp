/*
 * Writes what the window did into plain files that another process can read while the program
 * runs. Keys and exit codes are appended, one line for each event. A frame is built in memory as a
 * picture and a JSON text, written under temporary names and then renamed over the last one.
 */
#include "platform/window/window_trace.h"

#include <cstdio>
#include <fstream>

namespace window {
namespace {

std::string ppmOf(SDL_Surface* surface) {
  const int w = surface->w, h = surface->h;
  std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  ppm.reserve(ppm.size() + size_t(w) * size_t(h) * 3);
  for (int y = 0; y < h; y++) {
    // The pitch is in bytes and may exceed the width, so rows are stepped by it; the division by 4
    // requires a surface with 32-bit pixels.
    const uint32_t* row = static_cast<const uint32_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch / 4);
    for (int x = 0; x < w; x++) {
      uint8_t r, g, b;
      SDL_GetRGB(row[x], surface->format, &r, &g, &b);
      ppm += char(r), ppm += char(g), ppm += char(b);
    }
  }
  return ppm;
}

std::string field(const char* name, long value) { return std::string("\"") + name + "\": " + std::to_string(value); }
std::string flag(const char* name, bool value) { return std::string("\"") + name + "\": " + (value ? "true" : "false"); }

std::string jsonOf(const terminal::ScreenSource& s, const TraceFrame& f, SDL_Surface* pixels) {
  std::string json = "{" + field("frame", f.number) + ", " + field("left", f.left) + ", " + field("top", f.top) + ", " +
                     field("cols", s.cols) + ", " + field("rows", s.rows) + ", " + field("scale", f.scale) + ", " +
                     field("x", f.x) + ", " + field("y", f.y) + ", " + field("width", pixels->w) + ", " +
                     field("height", pixels->h) + ", " + field("border", s.border) + ", " + flag("blink", f.blinkShown) +
                     ", \"cursor\": {" + field("col", s.cursorCol) + ", " + field("row", s.cursorRow) + ", " +
                     flag("visible", s.cursorVisible) + ", " + field("start", s.shapeStart) + ", " +
                     field("end", s.shapeEnd) + "}, \"cells\": [";
  char hex[8];
  for (int row = 0; row < s.rows; row++) {
    // Each row is one JSON string, with the comma put before every row but the first.
    json += row ? ",\n\"" : "\n\"";
    for (int col = 0; col < s.cols; col++) {
      // Four digits for each cell keep columns countable: cell 0x0741 gives "0741", and column c
      // starts at digit 4 * c.
      std::snprintf(hex, sizeof hex, "%04X", s.cells[row * s.stride + col]);
      json += hex;
    }
    json += "\"";
  }
  return json + "]}\n";
}

}  // namespace

void traceKey(const std::string& folder, const pc::kbd::Key& key) {
  // Opening and closing around each key puts its line in the file at once; if the open fails, the
  // key is skipped silently.
  if (FILE* f = std::fopen((folder + "/keys").c_str(), "a")) {
    std::fprintf(f, "%02X %02X %02X %02X\n", key.ch, key.scan, key.shift, key.shift2);
    std::fclose(f);
  }
}

void traceProgramEnd(const std::string& folder, int exitCode) {
  if (FILE* f = std::fopen((folder + "/programs").c_str(), "a")) {
    std::fprintf(f, "%d\n", exitCode);
    std::fclose(f);
  }
}

void writeTraceFrame(const std::string& folder, const terminal::ScreenSource& s, const TraceFrame& frame,
                     SDL_Surface* pixels) {
  const std::string base = folder + "/screen";
  // The temporary stream is closed at the end of the statement, so the data is written out before
  // the renames below.
  std::ofstream(base + ".ppm.new", std::ios::binary) << ppmOf(pixels);
  std::ofstream(base + ".json.new", std::ios::binary) << jsonOf(s, frame, pixels);
  std::rename((base + ".ppm.new").c_str(), (base + ".ppm").c_str());
  // The JSON goes last: once a reader sees its new frame number, the picture has already had its
  // rename.
  std::rename((base + ".json.new").c_str(), (base + ".json").c_str());
}

}  // namespace window
