#pragma once

#include <QObject>

#include "ui/history/history_extension.h"

namespace ui {

// The module the History window loads on first opening: the control chart
// (Qt Charts) and the printed report (Qt Print Support).
class HistoryExtensionPlugin : public QObject, public HistoryExtension {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID TITRATION_HISTORY_EXTENSION_IID)
  Q_INTERFACES(ui::HistoryExtension)

 public:
  ControlChart* CreateChart(QWidget* parent) override;
  bool ExportPdf(const ReplicateReport& report, const QString& path, QString& error) override;
  bool Print(const ReplicateReport& report, QWidget* parent,
             const std::function<bool(const QString&)>& refused) override;
};

}  // namespace ui
