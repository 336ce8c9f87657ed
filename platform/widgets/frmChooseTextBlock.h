#pragma once
// The choice of a text block: a search line and the list of abbreviations with their
// descriptions. Typing narrows the list to the blocks whose abbreviation starts with the search
// text or whose description contains it; Up and Down in the search line move through the list,
// Enter or a double click takes the selected block.
#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmChooseTextBlock : public QDialog {
    Q_OBJECT
public:
    frmChooseTextBlock(const QStringList& abbreviations, const QStringList& descriptions, QWidget* parent = nullptr);

    // The abbreviation of the selected entry; empty when none is selected.
    QString Auswahl() const;

    // Whether an entry is shown for the search text (pure).
    static bool Matches(const QString& search, const QString& abbreviation, const QString& description);

    QLineEdit* txtSuchen() const { return m_suchen; }
    QTreeWidget* lstBausteine() const { return m_liste; }
    QPushButton* cmdOK() const { return m_ok; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Filtern();
    void Bewegen(int step);

    QLineEdit* m_suchen;
    QTreeWidget* m_liste;
    QPushButton* m_ok;
};
