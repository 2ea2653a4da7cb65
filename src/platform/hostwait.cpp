#include "platform/hostwait.h"

#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <ctime>

#include "platform/machine.h"

namespace pc::hostwait {
namespace {

int limit = 10000;

// Every signal held back from the question to the front-end until the wait begins: one that
// comes in between is then pending, and interrupts the wait at once instead of going unseen.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &saved_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  const sigset_t* outside() const { return &saved_; }

 private:
  sigset_t saved_;
};

}  // namespace

int limitMs() { return limit; }

void setLimitMs(int ms) { limit = ms; }

bool ready(int fd, short events, bool limited) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(limit);
  SignalsHeld held;
  for (;;) {
    callInterrupted();
    timespec timeout{};
    if (limited) {
      const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(end - Clock::now()).count();
      if (left <= 0) return false;
      timeout.tv_sec = static_cast<time_t>(left / 1000000000);
      timeout.tv_nsec = static_cast<long>(left % 1000000000);
    }
    pollfd p{fd, events, 0};
    const int n = ppoll(&p, 1, limited ? &timeout : nullptr, held.outside());
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

}  // namespace pc::hostwait
