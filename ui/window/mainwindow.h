#pragma once

// The main window's data flow:
//   user event (pick or typing, leaving the mass field, "Okey", "Exit")
//   → handler (ComboBox1Change, Edit1Exit, Button1Click, Exit1Click), which
//   hands over at once to the core → texts come back through ContentWindow.

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

#include "core/content_window.h"
#include "core/working_values.h"
#include "ui/window/window_titrant.h"

class QLocale;

namespace Ui {
class TForm1;
}  // namespace Ui

namespace ui {

class PressSwallower;

class TForm1 : public QMainWindow, public core::ContentWindow {
  Q_OBJECT

 public:
  explicit TForm1(core::WorkingValues& values, QWidget* parent = nullptr);
  ~TForm1() override;

  std::string ElementText() const override;
  std::string VolumeXText() const override;
  std::string VolumeEdtaText() const override;
  std::string SampleMassText() const override;
  void SetHeading(const std::string& caption) override;
  void SetResultText(const std::string& text) override;
  void CloseMainWindow() override;

  // Fields marked for right-to-left reading read so only under a locale
  // that writes from right to left.
  void ApplyReadingDirection(const QLocale& locale);

  void setVisible(bool visible) override;

  // Where a press finds the current lot of the EDTA solution; without a
  // source, or with no lot current, a press computes without a factor.
  using TitrantSource = std::function<std::optional<WindowTitrant>()>;
  void SetTitrantSource(TitrantSource source);
  // Names the lot in use, or none, in the menu bar and on the result field.
  void ShowTitrant(const std::optional<WindowTitrant>& titrant);

 signals:
  // A press showed a content: the element and field texts as the
  // calculation read them, the content in whole hundredths of a percent,
  // and the lot with the K it was computed with (both empty for none),
  // expired or not.
  void ContentShown(const QString& element, const QString& sample_mass, const QString& volume_edta,
                    const QString& volume_x, qint64 hundredths, const QString& titrant_lot,
                    const QString& titrant_factor, bool titrant_expired);
  // The menu commands History and Titrant.
  void HistoryRequested();
  void TitrantRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void ComboBox1Change();
  void Edit1Exit();
  void Button1Click();
  void Exit1Click();
  void History1Click();
  void Titrant1Click();

 private:
  void TellTextTooLong();
  void ApplyLayoutPixelHeights();
  void UpdateExtent();

  std::unique_ptr<Ui::TForm1> ui_;
  core::WorkingValues& values_;
  PressSwallower* press_swallower_;
  QSize outer_size_;
  bool outer_size_fitted_ = false;
  TitrantSource titrant_source_;
  QString result_tooltip_;
  QString result_description_;
};

}  // namespace ui
