// QuitSignal: while one lives, SIGINT and SIGTERM ask the frame loop to end the run as a quit
// would (the trace and the database closed, the exit status 0), instead of killing the process
// in the middle of a frame. In a window SDL turns them into its quit event as well.
#pragma once

namespace pw {

class QuitSignal {
 public:
  QuitSignal();
  ~QuitSignal();  // puts the handlers that were there before back
  QuitSignal(const QuitSignal&) = delete;
  QuitSignal& operator=(const QuitSignal&) = delete;
  // A signal has come since this object was made.
  static bool Received();
};

}  // namespace pw
