/*
 * Answers the hooks the framework calls: most return a neutral value and leave their arguments
 * alone. Real work is done in forwarding program IDs to clsMainCode, in finding a letter database
 * by name and in finding a loaded window. The object from Resolver looks databases up through
 * GetDatabase, so both ways lead to the same instances.
 */
#include "letter/modMain.h"

#include "core/SubClass.h"
#include "core/TLStart.h"
#include "letter/ClassFactoryBrief.h"
#include "platform/base/ArgDict.h"
#include "platform/base/TLPath.h"
#include "platform/storage/clsTLDB.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "shell/clsMainCode.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QWidget>

namespace modMain {

bool App_InitDefault(ISplash*) { return false; }

// startObjects comes back just as the caller set it.
bool GUI_InitDefault(clsMainCode&, ISplash*, clsStartObjects*&) { return false; }

bool App_ExitOKDefault(clsMainCode&) { return false; }

void App_ExitDefault(clsMainCode&) {}

long AppMenuVerteiler(long& progID, ArgDictPtr& args) { return clsMainCode::AppMenuVerteiler(progID, args); }

void ExpandText(QString&) {}

// Reports success although both lists stay as they were passed in.
bool GetFaxTexts(QStringList&, QStringList&) { return true; }

clsTLDBPtr GetDatabase(const QString& name) {
    if (name.isEmpty()) return nullptr;
    // Upper case makes the comparison independent of spelling: "/daten/Briefe.DBD" becomes BRIEFE.
    const QString base = TLPath::BaseName(name).toUpper();
    if (base == QLatin1String("TEXTE")) return ClassFactoryBrief::Texte();
    if (base == QLatin1String("BRIEFE")) return ClassFactoryBrief::Briefe();
    if (base == QLatin1String("KOEPFE")) return ClassFactoryBrief::Koepfe();
    if (base == QLatin1String("ADRESSEN")) return ClassFactoryBrief::Adressen();
    return nullptr;
}

long ScanFileFormat(const QVariant&) { return 0; }

QWidget* FindOpenForm(const QString& formName, const QString& captionPart) {
    const QString part = captionPart.toUpper();
    for (QWidget* w : SubClass::LoadedForms()) {
        if (!w || w->objectName().compare(formName, Qt::CaseInsensitive) != 0) continue;
        // An MDI child's caption is the one its sub-window shows.
        QWidget* frame = SubClass::MdiSubWindowOf(w);
        // A form without a sub-window, or one that is its own, is judged by its own title.
        const QString caption = (frame && frame != w ? frame : w)->windowTitle();
        if (part.isEmpty() || caption.toUpper().contains(part)) return w;
    }
    return nullptr;
}

IDatabaseResolver& Resolver() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static DatabaseResolver resolver;
    return resolver;
}

}  // namespace modMain
