#pragma once
// The values the window keeps between runs, in QSettings("Halvorn Software", "Korvath"): the
// registry key Software\Halvorn Software\Korvath on Windows, Qt's settings file elsewhere.
// Integers and booleans are stored as 32-bit integers (a boolean as 1 or 0, any non-zero
// number reading as ticked; a settings file holds them as decimal text), texts as texts. A value of the wrong type, or one that cannot be
// written, raises SettingsError naming the value.

#include <QSettings>
#include <QString>

#include <optional>
#include <stdexcept>

namespace korvath::app {

class SettingsError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SettingsStore {
public:
    SettingsStore();

    // False when there is nothing to read: no settings yet, or a store that cannot be read.
    bool readable() const;

    // Empty when the value is absent.
    std::optional<int> integer(const QString& name) const;
    std::optional<bool> boolean(const QString& name) const;
    std::optional<QString> text(const QString& name) const;

    // Each value reaches the store before the next is written.
    void setInteger(const QString& name, int value);
    void setBoolean(const QString& name, bool value);
    void setText(const QString& name, const QString& value);

private:
    void write(const QString& name, const QVariant& value);

    QSettings Store;
};

} // namespace korvath::app
