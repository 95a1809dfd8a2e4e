#include "SettingsStore.h"

#include <QFileInfo>
#include <QStringList>

#include <limits>

namespace korvath::app {

namespace {

[[noreturn]] void fail(const char* pattern, const QString& name) {
    throw SettingsError(QString::fromLatin1(pattern).arg(name).toStdString());
}

} // namespace

// The native format unless a test chose another as the default.
SettingsStore::SettingsStore()
    : Store(QSettings::defaultFormat(), QSettings::UserScope, "Halvorn Software", "Korvath") {}

bool SettingsStore::readable() const {
    return Store.status() == QSettings::NoError;
}

std::optional<int> SettingsStore::integer(const QString& name) const {
    if (!Store.contains(name)) return std::nullopt;
    const QVariant stored = Store.value(name);
    if (stored.typeId() == QMetaType::Int) return stored.toInt();
    // The settings file keeps every value as text: an integer is one that reads as decimal.
    if (stored.typeId() != QMetaType::QString) fail("Invalid data type for '%1'", name);
    bool decimal = false;
    const qlonglong number = stored.toString().toLongLong(&decimal, 10);
    if (!decimal) fail("Invalid data type for '%1'", name);
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        fail("Failed to get data for '%1'", name);
    return static_cast<int>(number);
}

std::optional<bool> SettingsStore::boolean(const QString& name) const {
    const auto number = integer(name);
    if (!number) return std::nullopt;
    return *number != 0;
}

std::optional<QString> SettingsStore::text(const QString& name) const {
    if (!Store.contains(name)) return std::nullopt;
    const QVariant stored = Store.value(name);
    // A text with commas that was typed into the file unquoted reads as a list.
    if (stored.typeId() == QMetaType::QStringList) return stored.toStringList().join(", ");
    return stored.toString();
}

// Numbers go in as numbers (a DWORD value in the registry); a boolean as the number 1 or 0,
// since the registry would take a boolean QVariant as the text "true".
void SettingsStore::setInteger(const QString& name, int value) {
    write(name, QVariant(value));
}

void SettingsStore::setBoolean(const QString& name, bool value) {
    write(name, QVariant(value ? 1 : 0));
}

void SettingsStore::setText(const QString& name, const QString& value) {
    write(name, value);
}

void SettingsStore::write(const QString& name, const QVariant& value) {
    Store.setValue(name, value);
    Store.sync();
    if (Store.status() != QSettings::NoError) fail("Failed to set data for '%1'", name);
}

} // namespace korvath::app
