/*
 * SystemClock answers today() with the system's current calendar date.
 */
#include "core/platform/Clock.h"

namespace quilo {

QDate SystemClock::today() const {
    return QDate::currentDate();
}

} // namespace quilo
