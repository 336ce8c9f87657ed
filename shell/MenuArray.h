#pragma once
// A menu array of the main window: the elements (menu entries) of one named array, by index,
// living in one menu (or the menu bar). Loaded elements are inserted after the array's last
// element, so that an array's entries stay together in their menu.
//
// An element is a QAction carrying the entry's properties: the caption as set (with "&" and
// an optional tab and shortcut text; "-" makes a separator), HelpContextID (the program ID),
// Tag (help text, optionally NUL and the argument string), Index, and the array's name.
#include <QAction>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

class QWidget;

namespace MenuProp {
inline const char* Caption = "velinorCaption";
inline const char* HelpContextID = "velinorHelpContextID";
inline const char* Tag = "velinorTag";
inline const char* Index = "velinorIndex";
inline const char* Array = "velinorArray";
}  // namespace MenuProp

class MenuArray {
public:
    MenuArray(QString name, QWidget* container) : m_name(std::move(name)), m_container(container) {}

    const QString& Name() const { return m_name; }
    QWidget* Container() const { return m_container; }
    // The element of that index, or null.
    QAction* Element(int index) const;
    int Count() const { return static_cast<int>(m_elements.size()); }
    QList<int> Indexes() const { return m_elements.keys(); }
    QList<QAction*> Elements() const;
    // Loads a new element; null when the index is taken.
    QAction* Load(int index);
    // Unloads an element (true when it existed).
    bool Unload(int index);
    // A free index: the element count, or the next free one above it.
    int NextFreeIndex() const;

    // Element helpers.
    static void SetCaption(QAction* a, const QString& caption);
    static QString Caption(const QAction* a);
    static long HelpContextID(const QAction* a);
    static void SetHelpContextID(QAction* a, long id);
    static QString Tag(const QAction* a);
    static void SetTag(QAction* a, const QString& tag);
    static int Index(const QAction* a);
    static QString ArrayName(const QAction* a);
    // A template element: a caption of at most one character other than "-".
    static bool IsTemplate(const QAction* a);

private:
    QString m_name;
    QPointer<QWidget> m_container;
    QMap<int, QAction*> m_elements;
};
