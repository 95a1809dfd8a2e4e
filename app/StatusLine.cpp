#include "StatusLine.h"

#include <QFontMetrics>
#include <QLabel>

namespace korvath::app {

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) {
    for (QLabel*& panel : Panels) {
        panel = new QLabel(this);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
    }
    setPanel(0, " Ready", 40);
    setPanel(1, " Select or drop an EVO file to demux", 50);
    setToolTip(" Select or drop an EVO file to demux");
}

void StatusLine::slog(const std::string& text, int panel) {
    const QString shown = " " + QString::fromStdString(text);
    setPanel(panel, shown, fontMetrics().horizontalAdvance(shown + "a"));
    if (panel == 1) setToolTip(QString::fromStdString(text));
    repaint();
}

QString StatusLine::panelText(int panel) const {
    return Texts[static_cast<std::size_t>(panel)];
}

void StatusLine::setPanel(int panel, const QString& text, int width) {
    Texts[static_cast<std::size_t>(panel)] = text;
    Widths[static_cast<std::size_t>(panel)] = width;
    layoutPanels();
}

// The last panel reaches to the right edge, however narrow its own width. A text longer than
// its panel is elided in the middle, so that a progress line keeps its remaining time in view.
void StatusLine::layoutPanels() {
    Panels[0]->setGeometry(0, 0, Widths[0], height());
    Panels[1]->setGeometry(Widths[0], 0, std::max(Widths[1], width() - Widths[0]), height());
    for (std::size_t panel = 0; panel < Panels.size(); ++panel) {
        QLabel* label = Panels[panel];
        label->setText(label->fontMetrics().elidedText(Texts[panel], Qt::ElideMiddle, label->contentsRect().width()));
    }
}

void StatusLine::resizeEvent(QResizeEvent* /*event*/) {
    layoutPanels();
}

} // namespace korvath::app
