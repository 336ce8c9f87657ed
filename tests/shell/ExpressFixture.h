#pragma once
// Shared pieces of the express bar, extra button and configuration wizard tests: the registry
// values of a button set, a steady clock the test sets, and a driver for the configuration
// wizard's pages.
#include "ShellFixture.h"

#include "platform/base/SteadyClock.h"
#include "platform/widgets/clsCommon.h"
#include "shell/clsExpressConfig.h"
#include "wizard/frmTLAssistent.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The values of one button set below "DEDovuz".
struct ButtonSet {
    QString key;
    QString Get(const QString& name) const {
        return Common().RegRead(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\") + key, name);
    }
    void Put(const QString& name, const QString& value) const {
        EXPECT_TRUE(Common().RegWrite(RegRoot::CurrentUser, QStringLiteral("DEDovuz\\") + key, name, value));
    }
    // "Buttons" and B1... from a list of definitions (an empty text: the value is left out).
    void Fill(const QStringList& definitions) const {
        Put(QStringLiteral("Buttons"), QString::number(definitions.size()));
        for (int i = 0; i < definitions.size(); ++i)
            if (!definitions[i].isEmpty()) Put(QStringLiteral("B%1").arg(i + 1), definitions[i]);
    }
    QStringList Definitions(int n) const {
        QStringList out;
        for (int i = 1; i <= n; ++i) out << Get(QStringLiteral("B%1").arg(i));
        return out;
    }
};

// A steady clock the test moves; restored to the system's clock at the end.
struct TestClock {
    double now = 100.0;
    TestClock() { SteadyClock::SetSource([this] { return now; }); }
    ~TestClock() { SteadyClock::SetSource({}); }
};

// Drives the configuration wizard through its window's controls.
struct ConfigDriver {
    frmTLAssistent* w = nullptr;
    QListWidget* List() const { return qobject_cast<QListWidget*>(w->Ctrl(QStringLiteral("lstBox"), 1)); }
    QStringList Entries() const {
        QStringList out;
        if (QListWidget* l = List())
            for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
        return out;
    }
    QString Selected() const {
        QListWidget* l = List();
        return l && !l->selectedItems().isEmpty() ? l->selectedItems().first()->text() : QString();
    }
    // Chooses the entry with that text; false when there is none.
    bool Choose(const QString& text) const {
        const int row = static_cast<int>(Entries().indexOf(text));
        if (row < 0) return false;
        List()->setCurrentRow(row);
        return true;
    }
    // Next, on the last page the finish.
    void Next() const { w->MainButton(1)->click(); }
    void Cancel() const { w->MainButton(3)->click(); }
    QString Message() const { return w->lblInfo(1)->text(); }
};
