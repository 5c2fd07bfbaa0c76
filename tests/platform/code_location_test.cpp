// Where a code address lies and a type's readable name, as the ELF build
// tells them for the last-resort error report.
#include <QFileInfo>
#include <QTest>
#include <QtGlobal>
#include <stdexcept>
#include <typeinfo>

#include "ui/platform/code_location.h"

Q_DECLARE_METATYPE(const std::type_info*)

namespace {

[[gnu::noinline]] int FunctionOfTheTest() { return 1; }

// The file the running test program was started from.
QString ProgramFileName() { return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(); }

}  // namespace

class CodeLocationTest : public QObject {
  Q_OBJECT

 private slots:
  void ModuleAndOffset_data() {
    QTest::addColumn<const void*>("address");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("module_path");
    QTest::newRow("the program") << reinterpret_cast<const void*>(&FunctionOfTheTest)
                                 << QFileInfo(ProgramFileName()).fileName() << ProgramFileName();
    QTest::newRow("a shared library") << reinterpret_cast<const void*>(&qVersion)
                                      << QStringLiteral("libQt6Core.so.6") << QString();
  }
  void ModuleAndOffset() {
    QFETCH(const void*, address);
    QFETCH(QString, module);
    QFETCH(QString, module_path);
    const ui::CodeLocation location = ui::LocateCode(address);
    QCOMPARE(location.module, module);
    // An offset into the module, not the address where it is loaded: far
    // below the address, and within the program's file where that is known.
    QVERIFY(location.offset < reinterpret_cast<std::uintptr_t>(address));
    QVERIFY(location.offset > 0);
    if (!module_path.isEmpty()) {
      QVERIFY(location.offset < static_cast<std::uintptr_t>(QFileInfo(module_path).size()));
    }
  }

  void AddressInNoModule() {
    const int on_the_stack = 0;
    const ui::CodeLocation location = ui::LocateCode(&on_the_stack);
    QCOMPARE(location.module, QStringLiteral("?"));
    QCOMPARE(location.offset, reinterpret_cast<std::uintptr_t>(&on_the_stack));
  }

  void ReadableTypeName_data() {
    QTest::addColumn<const std::type_info*>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("standard class")
        << &typeid(std::runtime_error) << QStringLiteral("std::runtime_error");
    QTest::newRow("class in a namespace")
        << &typeid(ui::CodeLocation) << QStringLiteral("ui::CodeLocation");
    QTest::newRow("built-in type") << &typeid(int) << QStringLiteral("int");
  }
  void ReadableTypeName() {
    QFETCH(const std::type_info*, type);
    QFETCH(QString, name);
    QCOMPARE(ui::ReadableTypeName(*type), name);
  }
};

QTEST_APPLESS_MAIN(CodeLocationTest)
#include "code_location_test.moc"
