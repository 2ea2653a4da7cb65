// Waiting for a host file that may never get ready (a pipe nobody reads, a device that takes
// nothing, a program that does not end) without missing the signals that end the run: each
// wait asks the front-end first and is interrupted by a signal that comes during it, or just
// before it (FrontEnd::interrupted may then end the run); device waits are limited in time.
#pragma once

namespace pc::hostwait {

// How long a device or a pipe may take no bytes, or give none, before it counts as not ready.
int limitMs();
void setLimitMs(int ms);

// Waits until fd is ready for events (poll's), at most limitMs() unless unlimited; false when
// it did not get ready.
bool ready(int fd, short events, bool limited = true);
// The same for at most ms milliseconds (-1: no limit).
bool readyWithin(int fd, short events, int ms);

}  // namespace pc::hostwait
