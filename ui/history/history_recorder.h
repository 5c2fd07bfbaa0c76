#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>

namespace history {
class Record;
}

namespace ui {

class HistoryWindow;

// Keeps every content a press shows in the results record, committed
// before the result shows, and opens the History window on it. At its first
// use it opens the record and imports a former CSV history once. What goes
// wrong (a record that cannot be opened and is left alone, a row that could
// not be written, damaged lines of the former history) the user is told
// once per run; the calculation never stops for it.
class HistoryRecorder : public QObject {
  Q_OBJECT

 public:
  HistoryRecorder(std::filesystem::path record_file, std::filesystem::path former_history,
                  QObject* parent = nullptr);
  ~HistoryRecorder() override;

  // The History window once it has been opened, else nullptr.
  HistoryWindow* Window() const { return window_.get(); }

 public slots:
  // One press that showed a content: the element and field texts as the
  // calculation read them, and the content in whole hundredths of a percent.
  void Record(const QString& element, const QString& sample_mass, const QString& volume_edta,
              const QString& volume_x, qint64 hundredths);
  // Opens the History window on the record as it is now, or raises it when
  // it is open already.
  void Open();

 private:
  enum class Notice { kNotSaved, kImport, kCount };
  // The record, opened (and the former history imported) at the first call;
  // nullptr when it cannot be, which is told once.
  history::Record* Opened();
  // Shows the message after the current handler has returned, the first
  // time only.
  void TellOnce(Notice notice, const QString& message);
  QString Name(const std::filesystem::path& file) const;

  std::filesystem::path record_file_;
  std::filesystem::path former_history_;
  bool open_tried_ = false;
  std::unique_ptr<history::Record> record_;
  // Declared after the record, so that it goes first: the window reads it.
  std::unique_ptr<HistoryWindow> window_;
  bool told_[static_cast<int>(Notice::kCount)] = {};
};

}  // namespace ui
