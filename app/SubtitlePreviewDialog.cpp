/*
 * Shows the first few subtitles of one subpicture stream in a modal dialog, each as a caption line
 * above its picture. The click handler picks the stream and passes its box index on as the slot.
 * All subtitles are decoded before the dialog is built, so a file error ends in a message box and
 * no preview.
 */
#include "SubtitlePreviewDialog.h"

#include "FileError.h"
#include "Main.h"
#include "SubtitlePictures.h"
#include "SubtitlePreview.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvath {

namespace {

constexpr std::size_t PreviewCount = 8;
constexpr int MaxPictureWidth = 960; // wider pictures are shown at half size

// The picture over a mid-grey screen, so white and black text both show.
QPixmap pictureOf(const SubpictureImage& image) {
    const std::vector<std::uint8_t> rgba = rgbaPixels(image);
    QImage picture(image.Width, image.Height, QImage::Format_RGB888);
    picture.fill(QColor(0x40, 0x40, 0x40));
    for (int y = 0; y < image.Height; ++y) {
        // QImage pads its rows to four bytes (5 pixels take 15 bytes but occupy 16), so each row's
        // start has to come from scanLine, while the RGBA source is packed without gaps.
        std::uint8_t* line = picture.scanLine(y);
        for (int x = 0; x < image.Width; ++x) {
            const std::uint8_t* p = &rgba[4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width) + static_cast<std::size_t>(x))];
            // Blends by alpha over the grey, rounding down: white at alpha 128 gives (255 * 128 +
            // 64 * 127) / 255 = 159, alpha 0 leaves 64 and alpha 255 the colour itself.
            for (int c = 0; c < 3; ++c) line[3 * x + c] = static_cast<std::uint8_t>((p[c] * p[3] + 0x40 * (255 - p[3])) / 255);
        }
    }
    QPixmap pixmap = QPixmap::fromImage(picture);
    // A width of exactly 960 stays whole; 1920 becomes 960. The caption still gives the full size,
    // as it reads the image and not the pixmap.
    return image.Width > MaxPictureWidth ? pixmap.scaledToWidth(image.Width / 2, Qt::SmoothTransformation) : pixmap;
}

QString captionOf(const PreviewSubtitle& subtitle) {
    const SubpictureImage& image = subtitle.Image;
    // A subtitle without a stop time shows "?" in its place.
    return QString::fromStdString(subtitleTime(subtitle.Start) + " - " + (subtitle.Stop ? subtitleTime(*subtitle.Stop) : "?") +
                                  "   at " + std::to_string(image.X) + ", " + std::to_string(image.Y) + "   " +
                                  std::to_string(image.Width) + " x " + std::to_string(image.Height) +
                                  (image.Layout == SubpictureLayout::EightBit ? "   8-bit" : "   2-bit") +
                                  (image.Forced ? "   forced" : ""));
}

} // namespace

void showSubtitlePreview(QWidget* parent, const std::string& source, int slot, const std::string& caption,
                         std::optional<Pts32> timeBase) {
    std::vector<PreviewSubtitle> subtitles;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        subtitles = previewSubtitles(source, slot, PreviewCount, timeBase);
        QApplication::restoreOverrideCursor();
    } catch (const FileError& error) {
        // Override cursors stack, so this path must undo the one set above, and does so before the
        // message box opens.
        QApplication::restoreOverrideCursor();
        QMessageBox::critical(parent, "Preview", QString::fromStdString(error.what()));
        return;
    }
    // The dialog lives on the stack and, through its layouts and the scroll area, comes to own the
    // widgets made with new below; they go when it does.
    QDialog dialog(parent);
    dialog.setWindowTitle(QString::fromStdString("Preview of " + caption));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    if (subtitles.empty()) rows->addWidget(new QLabel("No subtitle of this stream could be shown."));
    for (const PreviewSubtitle& subtitle : subtitles) {
        rows->addWidget(new QLabel(captionOf(subtitle)));
        auto* picture = new QLabel;
        picture->setPixmap(pictureOf(subtitle.Image));
        rows->addWidget(picture);
    }
    // The list is stretched to fill the scroll area, so this takes up the spare height and keeps a
    // few rows together at the top.
    rows->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The Close button has the reject role, so this connection is what lets it end exec().
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(1000, 600);
    dialog.exec();
}

} // namespace korvath

namespace korvath::app {

// The first ticked subpicture box's stream, from the source of the window's runs.
void TfMain::PreviewSubtitlesClick() {
    const Jobs& run = jobs();
    const std::optional<Pts32> timeBase = run.summary().videoSlot0Pts();
    for (int box = 0; box < groupInfo(StreamGroup::Subpicture).Outputs; ++box) {
        const StreamBox& ticked = run.Panel.box(StreamGroup::Subpicture, box);
        if (!ticked.Ticked) continue;
        showSubtitlePreview(this, run.source(), box, ticked.Caption, timeBase);
        // Only the lowest ticked box is previewed; the message below is reached when none is
        // ticked.
        return;
    }
    QMessageBox::information(this, "Preview", "Tick a subpicture stream to preview it.");
}

} // namespace korvath::app
