#pragma once
// The window's two-panel status bar: panel 0 holds the state word, panel 1 the progress line.
// A panel is as wide as its text plus an "a"; panel 1's text is also the bar's tooltip. A text
// wider than its panel shows elided in the middle. A text
// shows at once, also while a pass keeps the thread busy.

#include <QWidget>

#include <QString>

#include <array>
#include <string>

class QLabel;

namespace korvath::app {

class StatusLine final : public QWidget {
public:
    static constexpr int Height = 21;

    explicit StatusLine(QWidget* parent);

    // The text, after a blank, in that panel (0 or 1).
    void slog(const std::string& text, int panel);

    QString panelText(int panel) const;
    int panelWidth(int panel) const { return Widths[static_cast<std::size_t>(panel)]; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setPanel(int panel, const QString& text, int width);
    void layoutPanels();

    std::array<QLabel*, 2> Panels{};
    std::array<int, 2> Widths{};
    std::array<QString, 2> Texts; // whole, as given; a panel may show them elided
};

} // namespace korvath::app
