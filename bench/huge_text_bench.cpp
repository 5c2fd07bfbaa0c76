// Time from a user's action to the error box on the screen when a number
// field holds the longest text it takes (32,767 characters): the press of
// Okey (or Tab out of the mass field), the conversion error, and the box
// built, shown and painted; and keystrokes, focus changes and pastes in
// such a field. Runs the real window and the real modal box on the
// offscreen platform.
#include <benchmark/benchmark.h>

#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <array>

#include "core/working_values.h"
#include "ui/window/bounded_line_edit.h"
#include "ui/window/element_box.h"
#include "ui/window/mainwindow.h"
#include "ui/window/number_field.h"

namespace {

// Kinds of pasted text, by shaping cost.
const std::array<QString, 3> kUnits = {QStringLiteral("1234567890"),
                                       QStringLiteral("שָׁלוֹם عالم e\u0301 "),
                                       QStringLiteral("\t\n\r\v\f\x01\x1b\x7fx")};

QString PastedText(const benchmark::State& state) {
  const QString& unit = kUnits.at(static_cast<std::size_t>(state.range(1)));
  QString text;
  while (text.size() < state.range(0)) text += unit;
  return text.left(state.range(0));
}

// Notes when the first box has been painted and then closes it, so that the
// modal loop returns.
class BoxWatch : public QObject {
 public:
  BoxWatch() { qApp->installEventFilter(this); }
  ~BoxWatch() override { qApp->removeEventFilter(this); }
  BoxWatch(const BoxWatch&) = delete;
  BoxWatch& operator=(const BoxWatch&) = delete;

  void Start() {
    shown_ = false;
    timer_.start();
  }
  bool Shown() const { return shown_; }
  double Seconds() const { return static_cast<double>(elapsed_) / 1e9; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QDialog*>(watched);
    if (box != nullptr && box->isModal() && event->type() == QEvent::Paint && !shown_) {
      shown_ = true;
      // The box's first paint event opens the pass that paints all of it;
      // the time is taken once that pass is over.
      QMetaObject::invokeMethod(
          box,
          [this, box] {
            elapsed_ = timer_.nsecsElapsed();
            box->accept();
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QElapsedTimer timer_;
  qint64 elapsed_ = 0;
  bool shown_ = false;
};

struct Window {
  core::WorkingValues values;
  ui::TForm1 form{values};

  Window() {
    form.show();
    (void)QTest::qWaitForWindowActive(&form);
  }
  // Puts the text in the field and lets the window settle, so that the
  // timing starts from a window already painted with it.
  ui::NumberField* Fill(const char* name, const QString& text) {
    auto* field = form.findChild<ui::NumberField*>(name);
    field->setText(text);
    QTest::qWait(50);
    return field;
  }
};

// Times `act` until the error box it brings up has been painted; false
// when no box came.
template <typename Act>
bool TimeToBox(benchmark::State& state, BoxWatch& watch, Act act) {
  watch.Start();
  act();
  if (!watch.Shown()) {
    state.SkipWithError("no error box");
    return false;
  }
  state.SetIterationTime(watch.Seconds());
  return true;
}

// Times `act`, then a repaint of `field`.
template <typename Act>
void TimeWithRepaint(benchmark::State& state, ui::NumberField* field, Act act) {
  QElapsedTimer timer;
  timer.start();
  act();
  field->repaint();
  state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
}

void BM_PressToBox(benchmark::State& state) {
  Window window;
  window.Fill("Edit3", PastedText(state));
  auto* okey = window.form.findChild<QPushButton*>("Button1");
  BoxWatch watch;
  for (auto _ : state) {
    if (!TimeToBox(state, watch, [okey] { QTest::mouseClick(okey, Qt::LeftButton); })) break;
  }
}

// The huge text as the element: the heading is laid out anew, and the
// element box repaints its text as it loses the focus to the button, before
// the Vx field's error is reported.
void BM_PressWithHugeHeadingToBox(benchmark::State& state) {
  Window window;
  window.Fill("Edit3", QStringLiteral("abc"));
  auto* element = window.form.findChild<ui::ElementBox*>("ComboBox1");
  auto* okey = window.form.findChild<QPushButton*>("Button1");
  const QString text = PastedText(state);
  BoxWatch watch;
  QChar last = u'a';
  for (auto _ : state) {
    // A new heading every time: an unchanged one is not laid out again.
    last = last == u'a' ? u'b' : u'a';
    element->setEditText(text.left(text.size() - 1) + last);
    QTest::qWait(50);
    if (!TimeToBox(state, watch, [okey] { QTest::mouseClick(okey, Qt::LeftButton); })) break;
  }
}

void BM_TabOutToBox(benchmark::State& state) {
  Window window;
  ui::NumberField* mass = window.Fill("Edit1", PastedText(state));
  BoxWatch watch;
  for (auto _ : state) {
    mass->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    if (!TimeToBox(state, watch, [mass] { QTest::keyClick(mass, Qt::Key_Tab); })) break;
  }
}

// A keystroke in a field that holds the long text, at its end and in its
// middle, until the field has painted itself again. The key replaces one
// selected character, so that a field at the bound takes it.
void BM_KeystrokeInField(benchmark::State& state) {
  Window window;
  ui::NumberField* field = window.Fill("Edit3", PastedText(state));
  field->setFocus(Qt::MouseFocusReason);
  QCoreApplication::processEvents();
  int step = 0;
  for (auto _ : state) {
    const bool middle = step++ % 2 == 1;
    const auto length = static_cast<int>(field->text().size());
    field->setSelection(middle ? length / 2 : length - 1, 1);
    field->repaint();
    TimeWithRepaint(state, field, [field] { QTest::keyClick(field, Qt::Key_5); });
  }
}

// Tab into the field (which selects it whole) and out again, both fields
// painted.
void BM_FocusThroughField(benchmark::State& state) {
  Window window;
  ui::NumberField* field = window.Fill("Edit2", PastedText(state));
  auto* before = window.form.findChild<ui::NumberField*>("Edit1");
  before->setText(QStringLiteral("1"));
  for (auto _ : state) {
    before->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    TimeWithRepaint(state, field, [before, field] {
      QTest::keyClick(before, Qt::Key_Tab);
      field->repaint();
      QTest::keyClick(field, Qt::Key_Tab);
    });
  }
}

// The paste itself: the huge text put into a field that has the focus.
void BM_PasteIntoField(benchmark::State& state) {
  Window window;
  ui::NumberField* field = window.Fill("Edit3", QString());
  field->setFocus(Qt::MouseFocusReason);
  const QString text = PastedText(state);
  for (auto _ : state) {
    field->selectAll();
    QGuiApplication::clipboard()->setText(text);
    TimeWithRepaint(state, field,
                    [field] { QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier); });
  }
}

// 1 KB and the bound of digits, right-to-left text with marks, and
// control characters.
void Sizes(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"units", "kind"});
  for (int kind = 0; kind < static_cast<int>(kUnits.size()); ++kind) {
    for (int64_t size : {int64_t{1} << 10, int64_t{ui::BoundedLineEdit::kMaxCharacters}}) {
      bench->Args({size, kind});
    }
  }
  bench->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
}

BENCHMARK(BM_PressToBox)->Apply(Sizes);
BENCHMARK(BM_PressWithHugeHeadingToBox)->Apply(Sizes);
BENCHMARK(BM_TabOutToBox)->Apply(Sizes);
BENCHMARK(BM_KeystrokeInField)->Apply(Sizes);
BENCHMARK(BM_FocusThroughField)->Apply(Sizes);
BENCHMARK(BM_PasteIntoField)->Apply(Sizes);

}  // namespace
