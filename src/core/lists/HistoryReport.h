#pragma once

#include "core/lists/LicenceReport.h"
#include "core/records/ChangeHistory.h"

#include <QByteArray>
#include <QList>

namespace quilo {

// The versions of one record printed from the command line (quilo --history), without any
// window: `versions` as the record store gives them (newest first), each with when (ISO 8601
// with its offset from UTC), who, what kind of change, and the fields it changed, old and new,
// named as the reports name them ("productKey"; "moreFields" for the text behind the last
// field). `format` is Text (a block per change, for people; "No changes are kept for this
// record." when there are none) or Csv (RFC 4180: comma, CR LF, UTF-8 without a byte-order
// mark, the header when,who,kind,field,before,after and one row per changed field). Other
// formats are written as Text.
QByteArray buildHistoryReport(const QList<HistoryEntry>& versions, ReportFormat format);

} // namespace quilo
