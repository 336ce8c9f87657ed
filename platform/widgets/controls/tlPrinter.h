#pragma once
// The suite's printer control tlCtrls.tlPrinter: the printer (the system's CUPS printers, through
// Qt), its paper bin, the number of copies, duplex and continuous paper. Layout chooses the
// parts shown beside the printer and bin lists: 4 copies, 8 duplex, 16 continuous paper.
// Values set for a printer or bin that the system does not offer are kept and reported back
// unchanged.
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QSpinBox;

class tlPrinter : public QWidget {
    Q_OBJECT
public:
    struct Bin {
        int Nummer = 0;
        QString Name;
    };
    // Where the bins of a printer come from (default: the printer's bins from CUPS).
    using BinSource = std::function<QList<Bin>(const QString& printer)>;

    explicit tlPrinter(QWidget* parent = nullptr);

    QString Drucker() const;
    void SetDrucker(const QString& name);
    // Alias of Drucker.
    QString PrinterName() const { return Drucker(); }
    void SetPrinterName(const QString& name) { SetDrucker(name); }
    int PapierEinzug() const;
    void SetPapierEinzug(int bin);
    int Anzahl() const;
    void SetAnzahl(int copies);
    bool Duplex() const;
    void SetDuplex(bool on);
    bool Endlos() const;
    void SetEndlos(bool on);
    int Layout() const { return m_layout; }
    void SetLayout(int layout);

    // Reads the system's printers again (keeps the chosen one when it is still there).
    void Refresh();
    void SetBinSource(BinSource source);

    QComboBox* PrinterList() const { return m_printers; }
    QComboBox* BinList() const { return m_bins; }

Q_SIGNALS:
    // A character key in one of the control's parts; keyAscii = 0 consumes it (Enter = 13).
    void KeyPress(int& keyAscii);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillBins();

    QComboBox* m_printers;
    QComboBox* m_bins;
    QSpinBox* m_copies;
    QCheckBox* m_duplex;
    QCheckBox* m_endlos;
    int m_layout = 28;
    int m_wantedBin = 0;
    BinSource m_binSource;
};
