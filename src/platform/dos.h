// DOS services: files and devices, drive letters, the environment, program execution.
// Names are DOS names in code page 866: "\" and "/" both separate directories, an existing entry
// is found whatever its letter case, "X:" is the folder named by $ZOLTEN_DRIVE_X, PRN and LPT1 are
// the printer ($ZOLTEN_PRINTER, default lp), EMMXXXX0 exists while the EMS driver is installed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc::dos {

// DOS error codes.
constexpr int OK = 0, FILE_NOT_FOUND = 2, PATH_NOT_FOUND = 3, TOO_MANY_FILES = 4, ACCESS_DENIED = 5,
              INVALID_HANDLE = 6, INVALID_DRIVE = 15, WRITE_FAULT = 29, READ_FAULT = 30,
              GENERAL_FAILURE = 31, DISK_FULL = 101 /* as the run-time library reports it */,
              PRINTER_NOT_READY = 160;

using Handle = int;

enum class Access { Read, Write, Append };

// Open an existing file or device. Write opens without truncating; Append positions at the end.
// No open waits: a FIFO with nobody reading it cannot be opened for writing, nor any FIFO or
// socket for reading. Host devices and pipes are written and read without blocking, each wait
// for them limited (hostwait.h): a write then fails with WRITE_FAULT, a read ends; a signal
// that ends the run ends it in such a wait too.
int open(std::string_view name, Access access, Handle& handle);
// Create (or truncate) a file, or open a device for writing.
int create(std::string_view name, Handle& handle);
// Replace a regular file safely: data goes to a new file beside it and takes the old one's place
// (keeping its permission bits) only at commitReplace. Devices and other non-regular files are
// written in place. Where no new file can be made beside it (a folder the user may not write
// in), the data is held until commitReplace and written over the old file then, its space
// reserved first: a full disk or a failed write leaves the old file whole. abortReplace leaves
// the old file untouched. After a failed write the replacement is never installed:
// commitReplace returns that error and keeps the old file. close on such a handle is
// commitReplace.
int createReplacing(std::string_view name, Handle& handle);
int commitReplace(Handle handle);
void abortReplace(Handle handle);

int read(Handle handle, void* buffer, size_t size, size_t& got);
int write(Handle handle, const void* buffer, size_t size);
int close(Handle handle);
int fileSize(Handle handle, uint64_t& size);

// What tells one state of a file on disk from another: another program that rewrote, replaced
// or touched it changes at least one of these.
struct FileStamp {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};
// The stamp of an open file, or of a regular file by name; nullopt for a device, a file that is
// not there, or one that cannot be looked at.
std::optional<FileStamp> stampOf(Handle handle);
std::optional<FileStamp> stampOf(std::string_view name);

bool exists(std::string_view name);          // find first: an existing file, directory or device
bool isDirectory(std::string_view name);
bool isDevice(std::string_view name);        // PRN, LPT1 (any case), NUL, EMMXXXX0
// A FIFO or a socket: no file to read a text from (opening one for reading is refused).
bool isPipe(std::string_view name);
// A regular file on disk: neither a device, a FIFO, a socket nor a folder.
bool isRegularFile(std::string_view name);
bool sameFile(std::string_view a, std::string_view b);  // two existing names of one file (no device)
bool isPrinter(std::string_view name);
// A regular file on disk that the user may not write (its permissions, or a read-only file
// system); false for anything else.
bool isReadOnlyFile(std::string_view name);
int remove(std::string_view name);
int rename(std::string_view from, std::string_view to);
// The host path a DOS name resolves to (UTF-8; a shown name's own path, hostnames.h), or nullopt
// when its drive does not exist.
std::optional<std::string> hostPath(std::string_view name);

uint16_t version();  // major in the low byte, minor in the high byte: 6.22
// The value of an environment variable, in code page 866 (characters it lacks are dropped).
std::optional<std::string> getEnv(std::string_view name);

// Runs a program with the terminal handed over (argument vector, never a shell line; the
// arguments are code page 866 and reach the program as UTF-8, a shown name (hostnames.h) as the
// host path it stands for).
// Returns its exit code, or -1 when it could not be started.
int execute(const std::vector<std::string>& argv);
std::string commandInterpreter();  // $COMSPEC, else $SHELL, else /bin/sh (code page 866)
// The command interpreter for the user to type commands in, with the terminal handed over: the
// reminder (code page 866) is shown first, and EXIT, as the reminder may say, leaves it; the
// user's own start-up files are read as usual (interpreter.h). Returns its exit code, or -1
// when it could not be started.
int interactiveShell(std::string_view reminder);
// Runs the command `name`, found the way the command interpreter finds commands, with args as
// its arguments (code page 866, passed as execute passes them), with the terminal handed over.
// The arguments are never part of a command line. Returns the exit code, or -1 when the interpreter could not be started.
int runThroughInterpreter(std::string_view name, const std::vector<std::string>& args);

}  // namespace pc::dos

