// Recovery files: a text that cannot be saved where it belongs goes to a new file of its own,
// never over another file, wherever the editor is when it has to be written, a fatal signal's
// handler included. Everything here but preparePlaces is async-signal-safe: it uses only open,
// write, fsync, close, unlink, rename, lstat, mkdir and memory prepared in advance.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc::rescue {

constexpr int PLACE_COUNT = 3;
constexpr size_t PATH_SIZE = 4096;
constexpr int MAX_NUMBER = 99;  // name.save, name.save.1, … name.save.99

// Where one text's recovery file may go, in this order: beside its file ("name.save"), in the
// state folder ($ZOLTEN_STATE_DIR, …), in the home folder. Host paths without the number.
struct Places {
  char text[PATH_SIZE] = {};  // the text's own file as a host path, for the report
  char base[PLACE_COUNT][PATH_SIZE] = {};
  bool makeFolder[PLACE_COUNT] = {};  // the folder may be created first (the state folder)
  int count = 0;
};

// The places for a DOS file name; an empty name is an unnamed text ("zolten.save"). Allocates:
// done ahead, whenever the text's name changes.
void preparePlaces(std::string_view dosName, Places& places);

// A recovery file being written, and one written earlier (so that a later recovery of the same
// text replaces its own file instead of adding another).
struct File {
  int fd = -1;
  char path[PATH_SIZE] = {};
};
struct Written {
  bool valid = false;
  char path[PATH_SIZE] = {};
  uint64_t device = 0, inode = 0;
};

// Creates a new file at place p: base, or base.1 … base.99 when the name is taken. It never
// follows a link nor opens an existing file. False when the place takes none.
bool create(const Places& places, int p, File& file);
bool write(File& file, const void* bytes, size_t size);
// Flushes and closes the file; true when every byte reached the disk. On false the file is
// removed. On true, when `earlier` is still the file this editor wrote (same inode), the new
// file takes its name; `earlier` then describes the new file.
bool finish(File& file, Written& earlier);
void discard(File& file);

// The newest recovery file at the places (any number) modified after afterNs (nanoseconds since
// the epoch), or empty. Not async-signal-safe.
std::string newestAfter(const Places& places, int64_t afterNs);

// Lines for standard error, kept until printReport writes them (after the terminal is
// restored). Text is cut when the buffer is full.
void report(std::string_view text);
void printReport();

}  // namespace pc::rescue
