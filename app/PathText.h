#pragma once
// Paths between the window's texts and the core: the core takes them in the file system's own
// encoding, the window shows them as text.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

namespace korvath::app {

inline std::string pathText(const QString& shown) {
    return QFile::encodeName(shown).toStdString();
}

inline QString shownPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace korvath::app
