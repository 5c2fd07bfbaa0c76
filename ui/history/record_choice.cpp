/*
 * Picks the record's connection string from the program's arguments, or from the settings when
 * they name none.
 */
#include "ui/history/record_choice.h"

#include <QSettings>
#include <optional>

namespace ui {
namespace {

std::optional<QString> RecordArgument(const QStringList& arguments) {
  const QString option = QStringLiteral("--record");
  std::optional<QString> chosen;
  // The last one given wins, as a later option does in most programs.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    // The value is skipped once taken, so it is not read as an option itself; a closing --record
    // with no value is ignored.
    if (arguments[i] == option && i + 1 < arguments.size()) {
      chosen = arguments[++i];
    } else if (arguments[i].startsWith(option + u'=')) {
      chosen = arguments[i].mid(option.size() + 1);
    }
  }
  return chosen;
}

}  // namespace

QString ChosenRecordConnection(const QStringList& arguments) {
  // An empty "--record=" still counts as chosen and overrides the setting.
  const QString chosen = RecordArgument(arguments).value_or(
      QSettings().value(QLatin1String(kRecordConnectionKey)).toString());
  return chosen.trimmed() == QLatin1String("local") ? QString() : chosen.trimmed();
}

}  // namespace ui
