/*
 * Looks up the current titrant lot and opens the dialog that changes it. Both get the record
 * through store_ when needed, and last_read_ bridges the times when it cannot be read.
 */
#include "ui/titrant/titrant_keeper.h"

#include <QChar>
#include <algorithm>

#include "core/decimal_mark.h"
#include "ui/shell/application.h"
#include "ui/titrant/titrant_dialog.h"

namespace ui {

QString ShownFactor(std::string_view kept) {
  QString shown = QString::fromUtf8(kept.data(), static_cast<qsizetype>(kept.size()));
  return shown.replace(u'.', QChar(core::DecimalMark()));
}

TitrantKeeper::TitrantKeeper(StoreSource store, QObject* parent)
    : QObject(parent), store_(std::move(store)) {}

// The dialog has no parent, so it is deleted here; the QPointer is null if it is already gone.
TitrantKeeper::~TitrantKeeper() { delete dialog_; }

TitrantDialog* TitrantKeeper::Dialog() const { return dialog_; }

std::optional<history::TitrantLot> TitrantKeeper::Current() {
  QString why;
  history::Store* store = store_(why);
  if (store == nullptr) return last_read_;
  history::TitrantLots lots = store->ReadTitrantLots();
  if (!lots) return last_read_;
  const auto current = std::ranges::find_if(
      lots.lots, [&](const history::TitrantLot& lot) { return lots.current == lot.id; });
  // A successful read without a current lot also overwrites last_read_, so an earlier lot does not
  // come back.
  last_read_ = current == lots.lots.end() ? std::nullopt : std::optional(*current);
  return last_read_;
}

void TitrantKeeper::Open() {
  if (!dialog_) {
    QString why;
    history::Store* store = store_(why);
    if (store == nullptr) {
      Application::Instance()->ShowMessage(
          QStringLiteral("The titrant lots cannot be opened. %1").arg(why));
      return;
    }
    // The dialog keeps a reference to this store, which must outlive it.
    dialog_ = new TitrantDialog(*store);
    connect(dialog_, &TitrantDialog::CurrentChanged, this, &TitrantKeeper::CurrentChanged);
  } else {
    // A new dialog has already loaded itself in its constructor.
    dialog_->Reload();
  }
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
}

}  // namespace ui
