#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string_view>

#include "history/store.h"
#include "history/titrant_lot.h"

namespace ui {

class TitrantDialog;

// A K or an RSD as the record keeps it ('.'), with the decimal mark in use.
QString ShownFactor(std::string_view kept);

// Which lot of the EDTA solution is current, as the record says at each
// press, and the "Titrant…" dialog that changes it. The record is the one
// the results go to; while it cannot be read, the lot read last stands, so
// a press never drops a factor the user chose without a word.
class TitrantKeeper : public QObject {
  Q_OBJECT

 public:
  // The record when it can be opened now, else nullptr with `why` set.
  using StoreSource = std::function<history::Store*(QString& why)>;

  explicit TitrantKeeper(StoreSource store, QObject* parent = nullptr);
  ~TitrantKeeper() override;

  // The current lot, read from the record now; none when none is current.
  std::optional<history::TitrantLot> Current();
  // The dialog once it has been opened, else nullptr.
  TitrantDialog* Dialog() const;

 public slots:
  // Opens the dialog on the record, or says why it cannot.
  void Open();

 signals:
  // The current lot (or none) may be another one now.
  void CurrentChanged();

 private:
  StoreSource store_;
  std::optional<history::TitrantLot> last_read_;
  QPointer<TitrantDialog> dialog_;
};

}  // namespace ui
