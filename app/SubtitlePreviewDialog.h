#pragma once
// "Preview..." on the Subpicture page: the first subtitles of a ticked stream as pictures with
// their times, decoded by the same code that converts them.

#include "Ticks.h"

#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

namespace korvath {

// Shows the dialog for subpicture slot of source; a source that cannot be read shows its error.
void showSubtitlePreview(QWidget* parent, const std::string& source, int slot, const std::string& caption,
                         std::optional<Pts32> timeBase);

} // namespace korvath
