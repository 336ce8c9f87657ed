#pragma once
// The suite's address control tlCtrls.tlAdresse: the lines of an address (Name 1, Name 2, the
// additional line when MitZusatz, street, postal code and place, the file reference AZ when
// MitAZ), typed or taken from a record of the address database. With the database mode on
// (DatenbankAktiv) F3 and the button beside Name 1 open the record chooser over the bound
// database; the chosen record fills the lines through its fields bound to ADRESSE. F3 in the
// place line completes a postal code. Changed follows every change of the address.
//
// The control holds one address value: the address handed in (SetAdresse, SetRecord) with
// its data beyond the lines (fax, e-mail, telephone, short name, ...) while the lines show it
// unchanged; once the user changed a line, only the lines as they stand. A line switched off
// (MitZusatz, MitAZ) keeps the value it was handed.
#include <QStringList>
#include <QWidget>

#include <memory>

#include "platform/storage/Adresse.h"
#include "platform/storage/DbTypes.h"

class QPushButton;
class TLText;

class tlAdresse : public QWidget {
    Q_OBJECT
public:
    explicit tlAdresse(QWidget* parent = nullptr);

    // The address shown (see above); setting it fills the lines (null empties them).
    std::shared_ptr<::Adresse> Adresse() const;
    void SetAdresse(const std::shared_ptr<::Adresse>& adresse);
    // Shows a record of the address database.
    void SetRecord(const clsTLRecordPtr& record);
    clsTLDBPtr DatenBank() const { return m_db; }
    void SetDatenBank(const clsTLDBPtr& db);
    bool DatenbankAktiv() const { return m_dbMode && m_db; }
    void SetDatenbankAktiv(bool on);
    // Lets the user choose a record of the bound database, listed by its name index (never by
    // the index another window left on the shared database); false when cancelled or unbound.
    bool Suchen();

    QString Name1() const;
    QString Name2() const;
    QString Strasse() const;
    QString PlzOrt() const;
    bool MitAZ() const { return m_mitAZ; }
    void SetMitAZ(bool on);
    bool MitZusatz() const { return m_mitZusatz; }
    void SetMitZusatz(bool on);
    // Focus on a line selects its text.
    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool on);
    // Input allowed.
    bool Eingabe() const { return m_eingabe; }
    void SetEingabe(bool on);
    // Ready for the next address: mode 0 empties the lines and puts the focus on Name 1.
    void Bereit(int mode);
    // Width of the line captions, twips.
    int TitleWidth() const { return m_titleWidth; }
    void SetTitleWidth(int twips);

Q_SIGNALS:
    void Changed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The index the chooser lists by: the one of the first name line's field.
    long NamenIndex() const;
    void Relayout();
    TLText* Line(int i) const { return m_lines[i]; }
    // The texts of all lines, in line order.
    QStringList Texts() const;

    enum { Name1Line, Name2Line, ZusatzLine, StrasseLine, OrtLine, AZLine, LineCount };
    TLText* m_lines[LineCount];
    QPushButton* m_search;
    clsTLDBPtr m_db;
    std::shared_ptr<::Adresse> m_source;  // the address handed in last, with its contact data
    QStringList m_shownAtSet;             // the lines as they showed it
    bool m_dbMode = false;
    bool m_mitAZ = false;
    bool m_mitZusatz = false;
    bool m_eingabe = true;
    bool m_autoSelect = false;
    bool m_filling = false;
    int m_titleWidth = 1100;
};
