#pragma once
// Keys typed as a user types them, for any letter: QTest's keyClicks knows ASCII only.
#include <QString>
#include <QTest>
#include <QWidget>

namespace TestKeys {
inline void TypeLetters(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            const auto key = Qt::Key(c.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Press, widget, key, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, key, QString(c), Qt::NoModifier);
        }
    }
}
}  // namespace TestKeys
