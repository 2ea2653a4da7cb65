// Waiting for a host file that may never get ready (a pipe nobody reads, a device that takes
// nothing): each wait is limited, and a signal in it is handed to the front-end, which may end
// the run there (FrontEnd::interrupted).
#pragma once

namespace pc::hostwait {

// How long a device or a pipe may take no bytes, or give none, before it counts as not ready.
int limitMs();
void setLimitMs(int ms);

// Waits until fd is ready for events (poll's), at most limitMs(); false when it did not get ready.
bool ready(int fd, short events);

}  // namespace pc::hostwait
