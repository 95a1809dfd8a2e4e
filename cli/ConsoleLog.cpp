#include "ConsoleLog.h"

namespace korvath::cli {

void ConsoleLog::log(const std::string& text) {
    if (Bar) Bar->clear();
    std::fwrite(text.data(), 1, text.size(), Out);
    std::fputc('\n', Out);
    std::fflush(Out);
}

void ConsoleLog::slog(const std::string& text, int panel) {
    if (!Bar) return;
    if (panel == 1) Bar->update(text);
    else if (text == "Reading" || text == "Writing stream(s)" || text == "Writing EVO...") Bar->passStarted();
}

} // namespace korvath::cli
