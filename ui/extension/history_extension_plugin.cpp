/*
 * Implements the history extension by handing each call to the chart view or the report functions.
 */
#include "ui/extension/history_extension_plugin.h"

#include "ui/chart/control_chart_view.h"
#include "ui/report/replicate_report.h"

namespace ui {

ControlChart* HistoryExtensionPlugin::CreateChart(QWidget* parent) {
  return new ControlChartView(parent);
}

bool HistoryExtensionPlugin::ExportPdf(const ReplicateReport& report, const QString& path,
                                       QString& error) {
  // The prefix is needed: inside the class a bare ExportPdf finds this method, which hides the
  // free function.
  return ui::ExportPdf(report, path, error);
}

bool HistoryExtensionPlugin::Print(const ReplicateReport& report, QWidget* parent,
                                   const std::function<bool(const QString&)>& refused) {
  return PrintWithDialog(report, parent, refused);
}

}  // namespace ui
