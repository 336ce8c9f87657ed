// The variables button of the large text editor that a memo opens in: the variables of the mask
// owner's data object shown as a tree, the chosen one inserted at the caret as «Object.Property».
// Only with a data object is there a button.
#include "masks/IOM.h"

#include "letter/frmBriefVars.h"
#include "platform/DialogDriver.h"
#include "platform/tlrtm/clsCommon.h"
#include "platform/tlrtm/clsEnvironment.h"
#include "platform/tlrtm/db/TLIO.h"
#include "platform/tlrtm/db/clsControl.h"
#include "platform/tlrtm/db/clsTLDB.h"
#include "platform/tlrtm/db/clsTLRecord.h"
#include "platform/tlrtm/rtf/RichTextBox.h"
#include "shell/frmTreeView.h"

#include <set>

namespace {

const QChar Open(0xAB), Close(0xBB);
// Data objects nest a few levels at most; deeper walks are cut off, as are objects already on
// the path (a data object that leads back to itself).
constexpr int MaxDepth = 8;

// Values that a variable can stand for: whole and floating-point numbers, dates and texts.
bool IsValue(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QString:
        return true;
    default:
        return false;
    }
}

// The mask of a database, a record or a mask object; nullptr for any other value.
clsControlPtr MaskOf(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<clsTLDBPtr>()) {
        const clsTLDBPtr db = v.value<clsTLDBPtr>();
        return db ? db->Maske() : nullptr;
    }
    if (v.metaType() == QMetaType::fromType<clsTLRecordPtr>()) {
        const clsTLRecordPtr r = v.value<clsTLRecordPtr>();
        return r ? r->Maske() : nullptr;
    }
    if (v.metaType() == QMetaType::fromType<clsControlPtr>()) return v.value<clsControlPtr>();
    return nullptr;
}

const void* Identity(const QVariant& v) {
    if (v.metaType().flags() & QMetaType::PointerToQObject) return v.value<QObject*>();
    return nullptr;
}

class Walk {
public:
    QStringList vars;
    long count = -1;

    void Property(const QVariant& obj, const QString& propName, const QString& objPath, int depth) {
        QVariant value;
        try {
            value = BriefVars::Property(obj, propName);
        } catch (...) {
            return;
        }
        if (!value.isValid() || value.isNull()) return;
        QString dotted = objPath;
        dotted.replace(QLatin1Char('+'), QLatin1Char('.'));
        dotted.remove(0, 1);
        const QString sep = Env().HelpSep();
        const bool isMaskHolder = value.metaType() == QMetaType::fromType<clsTLDBPtr>() ||
                                  value.metaType() == QMetaType::fromType<clsTLRecordPtr>() ||
                                  value.metaType() == QMetaType::fromType<clsControlPtr>();
        if (isMaskHolder) {
            const clsControlPtr mask = MaskOf(value);
            if (!mask) return;
            for (long i = 1; i <= mask->Count(); ++i) {
                const TLIOPtr io = mask->Item(i);
                if (!io || io->IstKette() || io->Name().isEmpty()) continue;
                const QString caption = Common().StripAccel(io->Caption.trimmed()).trimmed();
                const QString shown = caption.isEmpty() ? io->Name() : caption + QStringLiteral(" (") + io->Name() + QLatin1Char(')');
                Add(objPath + propName + QLatin1Char('+') + shown + sep + io->Hilfe + sep + Open + dotted + propName +
                    QLatin1Char('.') + io->Name() + Close);
            }
            return;
        }
        if (BriefVars::IsObject(value)) {
            const void* id = Identity(value);
            if (depth >= MaxDepth || (id && m_path.count(id))) return;
            if (id) m_path.insert(id);
            for (const QString& name : BriefVars::VarNames(value)) Property(value, name, objPath + propName + QLatin1Char('+'), depth + 1);
            if (id) m_path.erase(id);
            return;
        }
        if (IsValue(value)) Add(objPath + propName + sep + sep + Open + dotted + propName + Close);
    }
    void Enter(const QVariant& obj) {
        if (const void* id = Identity(obj)) m_path.insert(id);
    }

private:
    void Add(const QString& entry) {
        ++count;
        if (count >= vars.size()) vars.resize(count + 21);
        vars[count] = entry;
    }
    std::set<const void*> m_path;
};

}  // namespace

long IOM::Count() {
    if (!m_daten) return 0;
    m_addInIDs[0] = m_addInIDs[1] = 0;
    return 1;
}

bool IOM::AddIn(long index, QString& toolTipText, int& style, long&, QIcon&, iEditAddIn*& thisAddIn) {
    if (index != 1) return false;
    toolTipText = QStringLiteral("Variablen einfügen");
    style = 0;
    thisAddIn = this;
    return true;
}

long IOM::AddInID(long index) const { return index >= 0 && index <= 1 ? m_addInIDs[index] : 0; }

void IOM::SetAddInID(long index, long id) {
    if (index >= 0 && index <= 1) m_addInIDs[index] = id;
}

bool IOM::Init(long, RichTextBox*, bool) { return m_daten != nullptr; }

void IOM::Dispose(long) {}

QStringList IOM::VariablenEintraege() const {
    if (!m_daten) return {};
    const QVariant daten = QVariant::fromValue<QObject*>(m_daten.data());
    Walk walk;
    walk.Enter(daten);
    for (const QString& name : BriefVars::VarNames(daten)) walk.Property(daten, name, QStringLiteral("+"), 0);
    return walk.vars.mid(0, walk.count + 1);
}

bool IOM::Start(long addInId, RichTextBox* textBox, bool) {
    if (addInId != m_addInIDs[1]) return false;
    const QStringList vars = VariablenEintraege();
    if (vars.isEmpty()) return false;
    frmTreeView tree;
    tree.Go(QStringLiteral("Variablen"), vars, 0);
    Dialogs().ExecModal(tree, QStringLiteral("frmTreeView"));
    // A confirmed node with children gives no variable: the text stays as it is.
    if (tree.OK() && textBox && !tree.Result().isEmpty()) textBox->SetSelText(tree.Result());
    return false;
}
