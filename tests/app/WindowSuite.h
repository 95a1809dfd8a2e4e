#pragma once
// The base of the window's test suites: each test starts with a settings store of its own and,
// as the suite asks, a fresh folder for its files and a window; all three go at its end, the
// window first. A suite says in its constructor what it starts with and lays out its files in
// prepare(); Qt Test's init() and cleanup() are this class's.

#include "TempFolder.h"
#include "WindowRig.h"

#include <QObject>

#include <memory>

namespace korvath::test {

struct SuiteStart {
    const char* Folder = nullptr; // the prefix of each test's Disc folder; none without it
    bool Window = true;           // a window started, after prepare(), for each test
};

class WindowSuite : public QObject {
    Q_OBJECT

protected:
    explicit WindowSuite(SuiteStart start = {}) : Starts(start) {}
    // What each test starts with besides the settings and the folder, made before its window.
    virtual void prepare() {}

    std::unique_ptr<SettingsFolder> Settings;
    std::unique_ptr<TempFolder> Disc;
    std::unique_ptr<app::TfMain> Window;

private Q_SLOTS:
    void init();
    void cleanup();

private:
    SuiteStart Starts;
};

} // namespace korvath::test
