#pragma once

#include <QObject>
#include <QSettings>

class QMainWindow;
class QSplitter;
class QTableView;

namespace ui {

// What the user made of the History window's layout, kept between runs:
// the window's place and size (Qt's saveGeometry, brought back onto a
// screen that shows it whole), the border between the rows and the chart
// (QSplitter::saveState), and the widths the user gave the columns. Widths
// the window chooses for the rows of the moment are never kept as the
// user's: a window first opened on an empty record sizes its columns again
// from the first rows that come.
class HistoryViewState : public QObject {
  Q_OBJECT

 public:
  HistoryViewState(QMainWindow& window, QTableView& table, QSplitter& split);
  ~HistoryViewState() override;

  // The kept geometry, or `fallback` when none was kept.
  void RestoreGeometry(QSize fallback);
  // Once shown, with its frame: brings the window's bottom, where the
  // buttons are, onto its screen.
  void KeepOnScreen();
  // Called as the window moves and resizes.
  void KeepGeometry();
  // Places the border once the window's height is known, unless the user
  // placed it before.
  void PlaceSplit(double rows_share);
  // Sizes the columns from the rows in view, with the user's widths where
  // kept.
  void SizeColumns();
  // Rows came: columns sized while there were none fit them now.
  void RowsCame();

 private:
  void KeepColumnWidth(int column, int old_width, int width);

  QMainWindow& window_;
  QTableView& table_;
  QSplitter& split_;
  QSettings settings_;
  bool split_placed_ = false;
  bool columns_sized_ = false;
  // Whether the columns were last sized with rows to fit.
  bool columns_fit_rows_ = false;
};

}  // namespace ui
