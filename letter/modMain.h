#pragma once
// The letter program's module of plain procedures: the fallbacks for start and end members the
// application object lacks, the forwarder of program IDs to its dispatcher, and the small hooks
// that framework code calls in every program of the suite (mostly neutral answers here).
#include "core/IDatabaseResolver.h"
#include "platform/base/ArgDict.h"
#include "platform/storage/DbTypes.h"

#include <QString>
#include <QStringList>

class QWidget;
class clsMainCode;
class clsStartObjects;
class ISplash;

namespace modMain {
bool App_InitDefault(ISplash* splash);
bool GUI_InitDefault(clsMainCode& main, ISplash* splash, clsStartObjects*& startObjects);
bool App_ExitOKDefault(clsMainCode& main);
void App_ExitDefault(clsMainCode& main);
// The application object's MenuVerteiler; both arguments may come back changed. Error 91
// without an application object, 438 when it has no dispatcher.
long AppMenuVerteiler(long& progID, ArgDictPtr& args);
void ExpandText(QString& text);
bool GetFaxTexts(QStringList& titel, QStringList& texte);
// One of the four letter databases by name or path (with or without folder and ".DBD"), the
// program's one open instance; anything else gives null.
clsTLDBPtr GetDatabase(const QString& name);
long ScanFileFormat(const QVariant& value);
// The first loaded window of that name (case ignored) whose caption contains captionPart (case
// ignored; empty = any caption), or null.
QWidget* FindOpenForm(const QString& formName, const QString& captionPart);

// GetDatabase for the connect-string look-up.
class DatabaseResolver : public IDatabaseResolver {
public:
    clsTLDBPtr GetDatabase(const QString& name) override { return modMain::GetDatabase(name); }
};
IDatabaseResolver& Resolver();
}  // namespace modMain
