#pragma once
// The suite's chain table KettenTab.tlTabelle: the rows of a chain as a table. Rows are counted
// from 1 (row 0 of TextMatrix is the column titles), columns from 0. A row is edited as a whole:
// the first cell edit switches the row into edit mode (EditON), F10 saves it after the owner's
// check (Pruefen, Speichern, EditOFF with True), Esc throws its changes away (EditOFF with False).
// Outside edit mode Enter raises Weiter, Esc raises Abbrechen, Ctrl+Down goes to the last row,
// Down on the last row adds a new row, Ctrl+Del deletes the current row after a question, and
// function keys raise Funktion. Inside edit mode function keys other than F10 raise FTaste.
#include <QList>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "platform/storage/DbTypes.h"

class QLabel;
class QLineEdit;
class QTableWidget;
class TLIO;
class TabelleDelegate;

class tlTabelle : public QWidget {
    Q_OBJECT
public:
    explicit tlTabelle(QWidget* parent = nullptr);
    ~tlTabelle() override;

    // The columns, one per field descriptor; false (and nothing changes) when the list is empty,
    // holds an empty entry or a row is being edited.
    bool FelderSetzen(const QList<std::shared_ptr<TLIO>>& felder);
    // Pick lists per column (lists[i] for column i: entries separated by the list separator;
    // an empty text for none). options[i] 256: the list only proposes, other texts are allowed;
    // otherwise only the list's entries can be chosen.
    void AuswahlListen(const QList<long>& options, const QStringList& lists);

    // Rows as a text table (column, row), both from 0.
    void DatenSetzen(const TextTable& daten);
    TextTable Daten() const;
    long Zeilen() const;
    long AktuelleZeile() const;
    void SetAktuelleZeile(long zeile);
    // Row 0 holds the column titles.
    QString TextMatrix(long zeile, long spalte) const;
    void SetTextMatrix(long zeile, long spalte, const QString& text);

    bool Geaendert() const { return m_geaendert; }
    void SetGeaendert(bool on) { m_geaendert = on; }
    bool EditMode() const { return m_editRow > 0; }
    bool Editierbar() const { return m_editierbar; }
    void SetEditierbar(bool on);
    QString Tastenhinweis() const;
    void SetTastenhinweis(const QString& text);
    // The in-place edit box of the cell being edited; null when no cell is being edited.
    QLineEdit* EditBox() const;

    // Column widths (twips) under key of the program's registry: "Spalte1", "Spalte2", ...
    void LayoutLaden(const QString& key);
    void LayoutSpeichern(const QString& key);

    QTableWidget* Table() const { return m_table; }

Q_SIGNALS:
    void Abbrechen(long a, long b);
    void Weiter();
    void EditON(long pointer);
    void EditOFF(long pointer, bool modus);
    // A cell of row pointer is to be edited: okay = false refuses, spalte names the column.
    void Bearbeiten(long pointer, bool& okay, long& spalte);
    // After a cell's text changed, so that the owner can compute other cells.
    void Berechnen(long count, long pointer);
    void EnterCell(long pointer, long spalte, QString& inhalt);
    void LeaveCell(long pointer, long spalte, QString& inhalt);
    void FTaste(long pointer, long spalte, long fTaste);
    void Funktion(long& count, long& pointer, long fTaste, bool& refresh);
    // Before a row is saved: fehlerZahl > 0 keeps the row in edit mode and shows meldung.
    void Pruefen(long count, long& fehlerZahl, QString& meldung);
    void Speichern(long count, bool changed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TabelleDelegate;
    bool BeginEdit(int row, int col);
    void OnEditorOpened(QWidget* editor, int row, int col, QString& text);
    void OnEditorClosed(int row, int col, QString& text);
    bool SaveRow();
    void DiscardRow();
    void AddRow();
    void DeleteRow();
    bool CellEditable(int col) const;
    int NextEditable(int col) const;
    bool HandleKey(QKeyEvent& e, bool inEditor);
    void CloseEditor(bool commit);

    QTableWidget* m_table;
    QLabel* m_hint;
    TabelleDelegate* m_delegate;
    QList<std::shared_ptr<TLIO>> m_felder;
    QList<long> m_options;
    QStringList m_lists;
    QStringList m_backup;
    int m_editRow = 0;  // 1-based; 0 = no row in edit mode
    bool m_newRow = false;
    bool m_geaendert = false;
    bool m_editierbar = true;
    QWidget* m_editor = nullptr;
    int m_editorCol = -1;
};
