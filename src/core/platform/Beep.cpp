/*
 * Both warning beep calls have empty bodies and change nothing.
 */
#include "core/platform/Beep.h"

namespace quilo {

void switchWarningBeepOff() {}

void restoreWarningBeep() {}

} // namespace quilo
