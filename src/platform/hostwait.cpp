#include "hostwait.h"

#include <poll.h>

#include <cerrno>

#include "machine.h"

namespace pc::hostwait {
namespace {

int limit = 10000;

}  // namespace

int limitMs() { return limit; }

void setLimitMs(int ms) { limit = ms; }

bool ready(int fd, short events) {
  for (;;) {
    pollfd p{fd, events, 0};
    int n = poll(&p, 1, limit);
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
    callInterrupted();
  }
}

}  // namespace pc::hostwait
