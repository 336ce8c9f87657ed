#pragma once
// A scripted dialog driver that also keeps the items of the last popup menu (captions, enabled
// and separator states), installed for one test and replaced by the test's own driver after it.
#include "platform/widgets/ScriptedDialogDriver.h"

#include <memory>

namespace TestMenus {

// The scripted dialog driver that also keeps the last popup menu's items.
class MenuSpy : public ScriptedDialogDriver {
public:
    QList<PopupMenuItem> items;
    int PopupMenu(const PopupMenuRequest& request) override {
        items = request.items;
        return ScriptedDialogDriver::PopupMenu(request);
    }
    // "caption" for an enabled item, "(caption)" for a disabled one, "-" for a separator.
    QStringList Items() const {
        QStringList out;
        for (const PopupMenuItem& i : items)
            out << (i.separator ? QStringLiteral("-") : i.enabled ? i.caption : QLatin1Char('(') + i.caption + QLatin1Char(')'));
        return out;
    }
};
// Installs a MenuSpy for one test and puts the test's own driver back afterwards.
class MenuSpyScope {
public:
    MenuSpyScope() {
        auto spy = std::make_unique<MenuSpy>();
        m_spy = spy.get();
        m_previous = SetDialogDriver(std::move(spy));
    }
    ~MenuSpyScope() { SetDialogDriver(std::move(m_previous)); }
    MenuSpy& operator*() { return *m_spy; }
    MenuSpy* operator->() { return m_spy; }

private:
    MenuSpy* m_spy;
    std::unique_ptr<DialogDriver> m_previous;
};

}  // namespace TestMenus
