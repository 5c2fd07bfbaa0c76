#include "ui/shell/settings_location.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QString>

namespace ui {

namespace {

// Where Qt's QSettings puts a program that names no organisation.
constexpr char kUnknownOrganization[] = "Unknown Organization";

}  // namespace

void UseOwnSettingsLocation() {
  // The domain matches the desktop id's reverse name (.invalid stands in
  // until the project has a domain).
  QCoreApplication::setOrganizationName(QStringLiteral("titration"));
  QCoreApplication::setOrganizationDomain(QStringLiteral("titration.invalid"));
  CarryOverUnknownOrganizationSettings();
}

void CarryOverUnknownOrganizationSettings() {
  QSettings current;
  QSettings old(QSettings::NativeFormat, QSettings::UserScope,
                QString::fromLatin1(kUnknownOrganization), QCoreApplication::applicationName());
  if (current.fileName() == old.fileName() || !current.allKeys().isEmpty()) return;
  const QStringList keys = old.allKeys();
  if (keys.isEmpty()) return;
  for (const QString& key : keys) current.setValue(key, old.value(key));
  current.sync();
  if (current.status() != QSettings::NoError) return;
  old.clear();
  old.sync();
  QFile::remove(old.fileName());
}

}  // namespace ui
