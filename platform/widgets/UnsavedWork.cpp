#include "platform/widgets/UnsavedWork.h"

#include <QPointer>

#include <vector>

namespace UnsavedWork {

namespace {

struct Entry {
    QPointer<QObject> window;
    std::function<bool()> ask;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

void Register(QObject* window, std::function<bool()> ask) {
    if (!window || !ask) return;
    std::erase_if(Entries(), [](const Entry& e) { return !e.window; });
    Entries().push_back({QPointer<QObject>(window), std::move(ask)});
}

bool AskAll() {
    // An answer may close windows (a store that ends the mask): work on a copy, skip those gone.
    std::erase_if(Entries(), [](const Entry& e) { return !e.window; });
    const std::vector<Entry> entries = Entries();
    for (const Entry& e : entries) {
        if (!e.window) continue;
        if (!e.ask()) return false;
    }
    return true;
}

}  // namespace UnsavedWork
