/*
 * A signal sets a flag for the frame loop to read; flag and saved handlers are process-wide, so
 * one object may live at a time.
 */
#include "platform/app/QuitSignal.hpp"

#include <signal.h>

namespace pw {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

volatile sig_atomic_t received = 0;
struct sigaction previous[kSignalCount];

void OnQuitSignal(int) {
  received = 1;
}

}  // namespace

QuitSignal::QuitSignal() {
  // Cleared before the handlers go in, so a signal arriving right after is kept.
  received = 0;
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &previous[i]);
}

QuitSignal::~QuitSignal() {
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &previous[i], nullptr);
}

bool QuitSignal::Received() {
  return received != 0;
}

}  // namespace pw
