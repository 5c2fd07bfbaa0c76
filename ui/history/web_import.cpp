/*
 * Reads a web edition export into results ready for the record, and words the report on an import.
 * ReadWebImportFile loads the whole file, has the decoder judge its header, then moves the decoded
 * values into the form the store takes. It ends either with a refusal and no results, or with an
 * empty refusal, so callers should look at the refusal first. ImportReport joins the store's
 * counts with the line numbers skipped in decoding.
 */
#include "ui/history/web_import.h"

#include <QFile>
#include <QStringList>

#include "history/web_export.h"

namespace ui {

namespace {

namespace web_export = history::web_export;

// A damaged file can hold thousands of damaged lines; the first ones say
// where to look.
constexpr std::size_t kLinesNamed = 10;

// Only 1 takes the singular: 0 gives "0 results imported".
QString Counted(std::size_t count, const QString& one, const QString& many) {
  return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

}  // namespace

WebImportFile ReadWebImportFile(const QString& path) {
  WebImportFile file;
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly)) {
    file.refusal = QStringLiteral("%1 cannot be read: %2").arg(path, in.errorString());
    return file;
  }
  const QByteArray bytes = in.readAll();
  // readAll returns whatever it got before a failure, so the error has to be checked afterwards;
  // otherwise the first part of a file would pass for all of it.
  if (in.error() != QFileDevice::NoError) {
    file.refusal = QStringLiteral("%1 cannot be read: %2").arg(path, in.errorString());
    return file;
  }
  // The length is passed along, so a zero byte in a damaged file does not cut the text short. The
  // view borrows from `bytes`, which must outlive the call.
  web_export::Decoded decoded = web_export::DecodeFile(
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  switch (decoded.header) {
    case web_export::Header::kForeign:
      file.refusal = QStringLiteral(
                         "%1 is not a file of the web edition's \"Export for the record\"; "
                         "nothing was imported.")
                         .arg(path);
      return file;
    case web_export::Header::kNewerVersion:
      file.refusal = QStringLiteral(
                         "%1 was written by a newer web edition than this program knows; "
                         "nothing was imported. Update this program to import it.")
                         .arg(path);
      return file;
    case web_export::Header::kOurs:
      break;
  }
  file.skipped_lines = std::move(decoded.skipped_lines);
  file.results.reserve(decoded.results.size());
  // The loop variable is a non-const reference so that the strings are moved out of `decoded`,
  // which is not used again.
  for (web_export::WebResult& web : decoded.results) {
    // The values are matched to fields by position, so their order must follow the declarations of
    // the history types. Each result is marked as coming from the web.
    file.results.push_back(
        {{std::move(web.time), std::move(web.element), std::move(web.sample_mass),
          std::move(web.volume_edta), std::move(web.volume_x), web.hundredths, std::move(web.uuid),
          history::Origin::kWeb},
         std::move(web.label)});
  }
  return file;
}

QString ImportReport(const history::ImportOutcome& outcome,
                     std::span<const std::size_t> skipped_lines) {
  QString report = QStringLiteral("%1, %2 already in the record, %3")
                       .arg(Counted(outcome.added, QStringLiteral("result imported"),
                                    QStringLiteral("results imported")))
                       .arg(outcome.present)
                       .arg(Counted(skipped_lines.size(), QStringLiteral("damaged line skipped"),
                                    QStringLiteral("damaged lines skipped")));
  if (!skipped_lines.empty()) {
    QStringList named;
    for (std::size_t i = 0; i < skipped_lines.size() && i < kLinesNamed; ++i) {
      named.append(QString::number(skipped_lines[i]));
    }
    // The count above covers every skipped line, while only the first ten are named: 12 lines give
    // ten numbers and an ellipsis, exactly ten give no ellipsis.
    if (skipped_lines.size() > kLinesNamed) named.append(QStringLiteral("…"));
    report += QStringLiteral(" (%1 %2)")
                  .arg(skipped_lines.size() == 1 ? QStringLiteral("line") : QStringLiteral("lines"),
                       named.join(QStringLiteral(", ")));
  }
  return report + u'.';
}

}  // namespace ui
