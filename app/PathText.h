#pragma once
// Paths between the window's texts and the core: the core takes them in the file system's own
// encoding (UTF-8 on Windows, where the core turns them into UTF-16 names), the window shows
// them as text.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

namespace korvath::app {

inline std::string pathText(const QString& shown) {
#ifdef Q_OS_WIN
    return shown.toStdString();
#else
    return QFile::encodeName(shown).toStdString();
#endif
}

inline QString shownPath(const std::string& path) {
#ifdef Q_OS_WIN
    return QString::fromStdString(path);
#else
    return QFile::decodeName(QByteArray::fromStdString(path));
#endif
}

} // namespace korvath::app
