#pragma once
// The Options page as the runs read it: live from its controls, so a change made while a pass
// processes messages counts from the next read on.

#include "RunOptions.h"

class QCheckBox;
class QLineEdit;

namespace korvath::app {

struct OptionControls {
    QLineEdit* VideoExt = nullptr;
    QLineEdit* AudioExt = nullptr;
    QLineEdit* SubExt = nullptr;
    QLineEdit* Workdir = nullptr;
    QCheckBox* Continue = nullptr;
    QCheckBox* FastCheck = nullptr;
    QCheckBox* CountFrames = nullptr;
    QCheckBox* Details = nullptr;
};

class WindowOptions final : public RunOptions {
public:
    // The controls may be filled in after construction, before the first run.
    explicit WindowOptions(const OptionControls& controls) : Controls(controls) {}

    std::string videoExt() const override;
    std::string audioExt() const override;
    std::string subExt() const override;
    std::string outputFolder() const override;
    bool continueSecondEvo() const override;
    bool fastCheck() const override;
    bool countFrames() const override;
    bool details() const override;

private:
    const OptionControls& Controls;
};

} // namespace korvath::app
