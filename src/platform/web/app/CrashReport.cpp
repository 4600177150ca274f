// The browser reports a crash itself: a trap in the game's code ends in an exception whose
// stack the console shows, so there is no signal to catch and no log file to write it to.
#include "platform/app/CrashReport.hpp"

namespace pw {

CrashReport::CrashReport(const Log& /*log*/) {}
CrashReport::~CrashReport() = default;

void WriteOnCrash(const CrashTail* /*tail*/) {}

void CrashNowIfTestAsks() {}

}  // namespace pw
