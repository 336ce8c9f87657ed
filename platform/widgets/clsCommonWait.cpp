// The busy note of long operations: one clsInfoWindow for the whole program.
#include "platform/widgets/clsCommon.h"

#include "platform/base/TLError.h"
#include "platform/widgets/clsInfoWindow.h"

#include <memory>

namespace {
// Not destroyed at the program's end: the note's window must not outlive the application object.
std::unique_ptr<clsInfoWindow>& WaitNote() {
    static auto* note = new std::unique_ptr<clsInfoWindow>();
    return *note;
}
}  // namespace

void clsCommon::ShowWaitInfo(const QString& text) {
    std::unique_ptr<clsInfoWindow>& note = WaitNote();
    if (!note) note = std::make_unique<clsInfoWindow>();
    note->SetText(text);
    try {
        note->Show();
    } catch (const TLError&) {
        // A modal window is open: the operation goes on without its note.
    }
}

void clsCommon::HideWaitInfo() {
    if (std::unique_ptr<clsInfoWindow>& note = WaitNote()) {
        note->Close();
        note.reset();
    }
}

QString clsCommon::WaitInfoText() const {
    const std::unique_ptr<clsInfoWindow>& note = WaitNote();
    return note && note->Visible() ? note->Text() : QString();
}
