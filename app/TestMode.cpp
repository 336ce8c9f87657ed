#include "app/TestMode.h"

#include "platform/ScriptedDialogDriver.h"

#include <QFile>
#include <QTextStream>

namespace {

void AppendLine(const QString& file, const QString& line) {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    f.write(line.toUtf8() + '\n');
    f.flush();
}

QString Escape(QString s) {
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return s;
}

class FileScriptedDialogDriver : public ScriptedDialogDriver {
public:
    explicit FileScriptedDialogDriver(QString record) : m_record(std::move(record)) {}

    int MessageBox(const MessageBoxRequest& r) override { return Recorded(ScriptedDialogDriver::MessageBox(r)); }
    bool InputBox(const QString& prompt, const QString& title, QString& value) override {
        return Recorded(ScriptedDialogDriver::InputBox(prompt, title, value));
    }
    QStringList OpenFiles(const FileDialogRequest& r) override { return Recorded(ScriptedDialogDriver::OpenFiles(r)); }
    QString SaveFile(const FileDialogRequest& r) override { return Recorded(ScriptedDialogDriver::SaveFile(r)); }
    QString ChooseFolder(const QString& t, const QString& s) override { return Recorded(ScriptedDialogDriver::ChooseFolder(t, s)); }
    QString ChoosePrinter(const QString& t, const QString& c) override { return Recorded(ScriptedDialogDriver::ChoosePrinter(t, c)); }
    int ExecModal(QWidget& window, const QString& kind) override { return Recorded(ScriptedDialogDriver::ExecModal(window, kind)); }

private:
    template <typename T>
    T Recorded(T result) {
        if (!ShownDialogs().empty()) {
            const Shown& s = ShownDialogs().back();
            AppendLine(m_record, s.kind + QLatin1Char('|') + Escape(s.title) + QLatin1Char('|') + Escape(s.text));
        }
        return result;
    }
    QString m_record;
};

class RecordingApp : public IApplication {
public:
    explicit RecordingApp(QString file) : m_file(std::move(file)) {}
    std::optional<bool> App_Init(ISplash*&) override { return true; }
    std::optional<bool> App_ExitOK(clsMainCode&) override { return true; }
    bool TLEvent(long code, long lParam, const QString& text) override {
        AppendLine(m_file, QString::number(code) + QLatin1Char('|') + QString::number(lParam) + QLatin1Char('|') + text);
        return true;
    }

private:
    QString m_file;
};

}  // namespace

namespace TestMode {

bool InstallDialogs() {
    const QString file = qEnvironmentVariable("VELINOR_TEST_DIALOGS");
    if (file.isEmpty()) return false;
    auto driver = std::make_unique<FileScriptedDialogDriver>(file + QStringLiteral(".shown"));
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& raw : lines) {
            const QString line = raw.trimmed();
            if (line.startsWith(QLatin1String("text:")))
                driver->Push(line.mid(5));
            else
                driver->Push(line.toInt());
        }
    }
    SetDialogDriver(std::move(driver));
    return true;
}

IApplication* RecordingApplication() {
    static std::unique_ptr<IApplication> app;
    const QString file = qEnvironmentVariable("VELINOR_TEST_EVENTS");
    if (file.isEmpty()) return nullptr;
    if (!app) app = std::make_unique<RecordingApp>(file);
    return app.get();
}

}  // namespace TestMode
