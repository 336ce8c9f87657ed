/*
 * Builds one descriptor per field of a parsed definition and answers lookups by field number,
 * name, index and bound object. Numbers handed in and out start at 1 while the lists behind them
 * start at 0, and 0 stands for "none" in the field and index lookups. The descriptors are shared
 * objects, so a change made through Item is seen by each holder. Masken reads further definitions
 * from the same folder into masks of their own.
 */
#include "platform/storage/clsControl.h"

#include "platform/base/FileReplace.h"
#include "platform/base/TLPath.h"

#include <QDir>
#include <QFile>

clsControl::clsControl(const TldDefinition& def, QString folder, QString name)
    : m_def(def), m_folder(std::move(folder)), m_name(std::move(name)) {
    for (int i = 0; i < def.Felder.size(); ++i) m_items << std::make_shared<TLIO>(def.Felder[i], i + 1);
}

TLIOPtr clsControl::Item(long i) const { return i >= 1 && i <= Count() ? m_items[i - 1] : nullptr; }

long clsControl::IndexDef(long index, long part) const {
    if (index < 1 || index > IndexAnzahl() || part < 1 || part > 3) return 0;
    return m_def.Indexe[index - 1].Felder[part - 1];
}

long clsControl::IndexVonFeld(long feld) const {
    if (feld <= 0) return 0;
    // Only the first key part is compared; a field that is just the second or third part of an
    // index does not count. The lowest matching index wins.
    for (int i = 0; i < m_def.Indexe.size(); ++i)
        if (m_def.Indexe[i].Felder[0] == feld) return i + 1;
    return 0;
}

long clsControl::FeldNr(const QString& name) const {
    const QString n = name.trimmed();
    if (n.isEmpty()) return 0;
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i]->Name().compare(n, Qt::CaseInsensitive) == 0) return i + 1;
    return 0;
}

long clsControl::ObjektFelder(const QString& objekt) const {
    long n = 0;
    // Unbound fields have an empty object name, so without the isEmpty test an empty objekt would
    // count them all.
    for (const TLIOPtr& io : m_items)
        if (io->ObjektName().compare(objekt, Qt::CaseInsensitive) == 0 && !objekt.isEmpty()) ++n;
    return n > 0 ? n : -1;
}

QString clsControl::Titel() const {
    QString base = TLPath::FileName(m_folder);
    if (base.endsWith(QLatin1String(".DBD"), Qt::CaseInsensitive)) base.chop(4);
    return base;
}

std::shared_ptr<clsMasken> clsControl::Masken(QStringList* fehler) const {
    auto m = std::make_shared<clsMasken>();
    const QStringList files = QDir(m_folder).entryList({QStringLiteral("*.tld"), QStringLiteral("*.TLD")}, QDir::Files,
                                                       QDir::Name | QDir::IgnoreCase);
    QStringList seen;
    for (const QString& f : files) {
        const QString lower = f.toLower();
        if (lower == QLatin1String("control.tld") || lower.startsWith(QLatin1String("kette")) || seen.contains(lower))
            continue;
        // Noted before the read: of two names differing only in case the first listed one stands,
        // even if it cannot be read.
        seen << lower;
        // A definition that cannot be read whole is reported to the caller and left out, never
        // taken as cut.
        QByteArray bytes;
        if (const FileReplace::Result r = FileReplace::Read(TLPath::Join(m_folder, f), bytes); !r) {
            if (fehler)
                *fehler << QStringLiteral("Die Maske \"") + TLPath::BaseName(f) + QStringLiteral("\" kann nicht geladen werden.\r\r") +
                               r.description;
            continue;
        }
        // The list keeps the full path as the name, the mask itself only the base name.
        if (auto def = ControlTld::Parse(bytes))
            m->Add(TLPath::Join(m_folder, f), std::make_shared<clsControl>(*def, m_folder, TLPath::BaseName(f)));
    }
    return m;
}
