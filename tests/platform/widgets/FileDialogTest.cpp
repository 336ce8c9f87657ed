// The runtime's file dialogs over the dialog driver.
#include "TestEnv.h"

#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/clsFileDialog.h"

#include <gtest/gtest.h>

namespace {

// A filter without a null character is a pattern that also serves as its own description, unless
// it already reads as a description with the pattern in brackets, like the CSV row, which passes
// unchanged. With null characters the parts pair up as description and pattern, and null
// characters at the end add no empty entry.
TEST(FileDialog, FiltersOfTheCallersBecomeQtFilters) {
    const QChar nul(0);
    struct Case {
        QString filter, qt;
    } cases[] = {
        {QString(), QStringLiteral("Alle Dateien (*)")},
        {QStringLiteral("*.adr"), QStringLiteral("*.adr (*.adr)")},
        {QStringLiteral("*.csv;*.txt"), QStringLiteral("*.csv *.txt (*.csv *.txt)")},
        {QStringLiteral("CSV (Trennzeichen-getrennt) (*.csv)"), QStringLiteral("CSV (Trennzeichen-getrennt) (*.csv)")},
        {QStringLiteral("*.viw") + nul + QStringLiteral("*.viw"), QStringLiteral("*.viw (*.viw)")},
        {QStringLiteral("Alle Dateien (*.*)") + nul + QStringLiteral("*.*"), QStringLiteral("Alle Dateien (*)")},
        {QStringLiteral("Alle Bilddateien") + nul + QStringLiteral("*.bmp;*.jpg;*.png") + nul + nul,
         QStringLiteral("Alle Bilddateien (*.bmp *.jpg *.png)")},
        {QStringLiteral("Text") + nul + QStringLiteral("*.txt") + nul + QStringLiteral("Alle") + nul + QStringLiteral("*.*"),
         QStringLiteral("Text (*.txt);;Alle (*)")},
    };
    for (const Case& c : cases) EXPECT_EQ(clsFileDialog::ToQtFilter(c.filter), c.qt) << c.qt.toStdString();
}

TEST(FileDialog, OpenAndSaveAnswerTheChosenFilesAndPlaceTheStart) {
    const QString docs = TestEnv::Folder(QStringLiteral("Briefe"));
    // One scripted answer carries two paths joined by a bar; the dialog has to split them, hence
    // the count of 2 below.
    TestEnv::Dialogs() << QStringLiteral("/tmp/a.csv|/tmp/b.csv");
    QStringList files;
    EXPECT_EQ(FileDialog().OpenDialog(files, QStringLiteral("CSV-Datei auswählen"), QStringLiteral("*.csv"),
                                      QStringLiteral("CSV (*.csv)"), QString(), QString(), clsFileDialog::AllowMultiSelect),
              2);
    // value() answers an empty string past the end of the list, so a short list fails the check
    // instead of stopping the program.
    EXPECT_EQ(files.value(1), QStringLiteral("/tmp/b.csv"));

    // A file name with its folder starts the dialog in that folder.
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    // The folder of the given file wins over /anderswo. The list still holds the two paths of the
    // first call, so the empty list below shows that a cancelled dialog clears it.
    EXPECT_EQ(FileDialog().OpenDialog(files, QStringLiteral("Datei"), docs + QStringLiteral("/alt.txt"), QString(),
                                      QString(), QStringLiteral("/anderswo")),
              0);
    EXPECT_TRUE(files.isEmpty());
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().text, docs);

    // Save: the default extension when none was typed; no overwrite question unless asked for.
    TestEnv::Dialogs() << docs + QStringLiteral("/layout");
    // The answer "layout" has no extension and gets "viw" with the dot added.
    EXPECT_EQ(FileDialog().SaveDialog(QString(), QString(), QStringLiteral("*.viw"), QStringLiteral("viw"), docs),
              docs + QStringLiteral("/layout.viw"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().flags, 0);
    TestEnv::Dialogs() << docs + QStringLiteral("/x.txt");
    // Here the extension comes with its dot, and the answer already ends in .txt, which therefore
    // stays. The prompt option reaches the driver as flag 2.
    EXPECT_EQ(FileDialog().SaveDialog(QString(), QString(), QString(), QStringLiteral(".viw"), docs,
                                      clsFileDialog::OverwritePrompt),
              docs + QStringLiteral("/x.txt"));
    EXPECT_EQ(TestEnv::Dialogs().ShownDialogs().back().flags, 2);
    TestEnv::Dialogs().Push(ScriptedDialogDriver::Cancel{});
    // A cancelled save dialog answers an empty path, without the default extension added to it.
    EXPECT_TRUE(FileDialog().SaveDialog(QString(), QString(), QString(), QStringLiteral("viw"), docs).isEmpty());
}

}  // namespace
