#pragma once

#include <QString>

#include "ui/history/history_extension.h"

class QPagedPaintDevice;
class QTextDocument;

namespace ui {

// The report's signatures, as HTML: each with its printed name, date and
// time with the time zone, and meaning; nothing on a record without them.
QString SignaturesHtml(const ReplicateReport& report);

// Prints the laid-out `document` on `device` page by page, each page with
// the lab's name, the mark of results not released, and "Page n of N".
void PrintPages(QTextDocument& document, const ReplicateReport& report, QPagedPaintDevice& device);

}  // namespace ui
