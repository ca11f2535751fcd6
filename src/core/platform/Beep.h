#pragma once

namespace quilo {

// The system's warning beep switch. The program switches the beep off at start and
// again at close. On Linux there is nothing to switch (Qt does not beep), so both
// calls do nothing; on Windows they would call the system setting and the close
// would restore the state found at start.
void switchWarningBeepOff();
void restoreWarningBeep();

} // namespace quilo
