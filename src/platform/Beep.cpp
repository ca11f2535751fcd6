/*
 * Both warning-beep calls return at once without any effect.
 */
#include "platform/Beep.h"

namespace quilo {

void SwitchWarningBeepOff() {}

void RestoreWarningBeep() {}

} // namespace quilo
