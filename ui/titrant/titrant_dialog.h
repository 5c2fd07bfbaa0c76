#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>

#include "history/store.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ui {

// "Titrant…": the lots of the EDTA solution kept in the record, the one in
// use, and a form for a new lot. A lot's K is typed with the decimal mark in
// use, or is the mean of its standardisation titrations' K when those are
// given; a K outside 0.8 to 1.2 is refused with a message. Lots are never
// changed: a new standardisation is a new lot.
class TitrantDialog : public QDialog {
  Q_OBJECT

 public:
  TitrantDialog(history::Store& store, QWidget* parent = nullptr);

  // Reads the lots and the current one from the record again.
  void Reload();

 signals:
  // Another lot, or none, is current now.
  void CurrentChanged();

 private:
  void AddLot();
  void MakeCurrent(std::optional<std::int64_t> id);
  // The titrations' mean and RSD in their fields as the K are typed.
  void ShowTitrationMean();
  void Refuse(const QString& message);

  history::Store& store_;
  history::TitrantLots lots_;
  QTableWidget* table_;
  QPushButton* make_current_;
  QLineEdit* name_;
  QLineEdit* factor_;
  QLineEdit* titrations_;
  QLineEdit* rsd_;
  QDateEdit* standardised_on_;
  QLineEdit* standardised_by_;
  QDateEdit* expires_on_;
};

}  // namespace ui
