#include "ui/platform/deferred_icon_style.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace ui {

namespace {

// Stands for the icon `make` returns and makes it on the first request that
// needs its images.
class DeferredIconEngine : public QIconEngine {
 public:
  explicit DeferredIconEngine(std::function<QIcon()> make)
      : state_(std::make_shared<State>(State{std::move(make), std::nullopt})) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  bool isNull() override { return Icon().isNull(); }
  QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

 private:
  // Shared by the copies, so that the icon is made once.
  struct State {
    std::function<QIcon()> make;
    std::optional<QIcon> icon;
  };

  const QIcon& Icon() {
    if (!state_->icon) state_->icon = state_->make();
    return *state_->icon;
  }

  std::shared_ptr<State> state_;
};

}  // namespace

QIcon DeferredIconStyle::standardIcon(StandardPixmap standard_icon, const QStyleOption* option,
                                      const QWidget* widget) const {
  // An option lives only for the call; such requests are answered at once.
  if (option != nullptr) return QProxyStyle::standardIcon(standard_icon, option, widget);
  const QPointer<const QStyle> base = baseStyle();
  const QPointer<const QWidget> owner = widget;
  return QIcon(new DeferredIconEngine([base, owner, standard_icon] {
    return base ? base->standardIcon(standard_icon, nullptr, owner) : QIcon();
  }));
}

}  // namespace ui
