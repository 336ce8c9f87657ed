#pragma once
// Shared pieces of the letter window tests: a fixture with the letter databases in a fresh work
// folder, an address record, print jobs recorded (PDF files still written) and the text ops of a
// recorded page.
#include "core/SubClass.h"
#include "core/TLStart.h"
#include "letter/ClassFactoryBrief.h"
#include "letter/frmBrief.h"
#include "platform/base/ArgDict.h"
#include "platform/base/Registry.h"
#include "platform/base/RtmTexts.h"
#include "platform/base/TLPath.h"
#include "platform/storage/Adresse.h"
#include "platform/storage/clsIndex.h"
#include "platform/storage/clsRecordSet.h"
#include "platform/storage/clsTLDB.h"
#include "platform/storage/clsTLRecord.h"
#include "platform/widgets/DialogDriver.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsBild.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/clsFileDialog.h"
#include "platform/widgets/clsFocusHighlight.h"
#include "platform/widgets/clsInfoWindow.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/clsValidator.h"
#include "platform/widgets/controls/TLText.h"
#include "platform/widgets/controls/tlAdresse.h"
#include "platform/widgets/controls/tlPrinter.h"
#include "platform/widgets/controls/tlRTF.h"
#include "platform/widgets/print/Druck.h"
#include "platform/widgets/print/SystemPrintOutput.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDialog>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace BriefTest {

// Jobs for the printer "PDF" are written as files; every other job is only recorded.
class SplitOutput : public PrintOutput {
public:
    QString Output(const PrintJob& job) override {
        jobs.push_back(job);
        if (job.settings.preview) return printFromPreview ? QStringLiteral("recorded") : QString();  // else only looked at
        if (job.settings.printer == QLatin1String("PDF")) return m_system.Output(job);
        return QStringLiteral("recorded");
    }
    std::vector<PrintJob> jobs;
    // The user prints from each preview instead of only looking at it.
    bool printFromPreview = false;

private:
    SystemPrintOutput m_system;
};

class Output {
public:
    Output() {
        auto o = std::make_unique<SplitOutput>();
        m_out = o.get();
        m_prev = Druck::SetOutput(std::move(o));
    }
    ~Output() { Druck::SetOutput(std::move(m_prev)); }
    std::vector<PrintJob>& Jobs() { return m_out->jobs; }
    void PrintFromPreview(bool on) { m_out->printFromPreview = on; }

private:
    SplitOutput* m_out;
    std::unique_ptr<PrintOutput> m_prev;
};

// The text ops of one page, in drawing order.
inline std::vector<const PrintOp*> Texts(const PrintPage& page) {
    std::vector<const PrintOp*> out;
    for (const PrintOp& op : page.ops)
        if (op.kind == PrintOp::Kind::Text) out.push_back(&op);
    return out;
}
inline const PrintOp* FindText(const PrintPage& page, const QString& text) {
    for (const PrintOp& op : page.ops)
        if (op.kind == PrintOp::Kind::Text && op.text == text) return &op;
    return nullptr;
}
inline const PrintOp* FindTextStarting(const PrintPage& page, const QString& start) {
    for (const PrintOp& op : page.ops)
        if (op.kind == PrintOp::Kind::Text && op.text.startsWith(start)) return &op;
    return nullptr;
}
inline const PrintOp* FirstRichText(const PrintPage& page) {
    for (const PrintOp& op : page.ops)
        if (op.kind == PrintOp::Kind::RichText) return &op;
    return nullptr;
}
inline double MM(double twips) { return Units::TwipsToMM(twips); }

inline std::shared_ptr<Adresse> Person(const QString& name1) {
    auto a = std::make_shared<Adresse>();
    a->NAME1 = name1;
    return a;
}

// Answers the record chooser with row `row` of its list.
inline ScriptedDialogDriver::WindowAction PickRow(int row) {
    return [row](QWidget& w) {
        auto* list = w.findChild<QTableWidget*>(QStringLiteral("lstRecords"));
        ASSERT_TRUE(list);
        list->selectRow(row);
        qobject_cast<QDialog*>(&w)->accept();
    };
}

class Fixture : public testing::Test {
protected:
    void SetUp() override {
        SubClass::ResetForTests();
        SubClass::InitTables();
        ClassFactoryBrief::ResetForTests();
        frmBrief::ResetForTests();
        TLStart::WorkDir = TestEnv::Folder(QStringLiteral("Dokumente")) + QStringLiteral("/Velinor");
    }
    void TearDown() override {
        frmBrief::ResetForTests();
        QApplication::processEvents();
        ClassFactoryBrief::ResetForTests();
        SubClass::ResetForTests();
        TLStart::WorkDir.clear();
    }

    static clsTLRecordPtr AddAddress(const QString& name1, const QString& strasse, const QString& ort,
                                     const QString& fax = QString()) {
        clsTLDBPtr db = ClassFactoryBrief::Adressen();
        clsTLRecordPtr r = db->NeuerRecord();
        r->SetFeld(1, name1);
        r->SetFeld(4, strasse);
        r->SetFeld(5, ort);
        if (!fax.isEmpty()) r->SetFeld(8, fax);
        r->Speichern();
        return r;
    }

    // Opens the window with the given arguments (text form, or a dictionary).
    static frmBrief* Open(const ArgDictPtr& args = std::make_shared<ArgDict>()) {
        frmBrief::Go(94032, args);
        return frmBrief::Current();
    }

    static ArgDictPtr Args(std::initializer_list<std::pair<QString, QVariant>> values) {
        auto d = std::make_shared<ArgDict>();
        for (const auto& [k, v] : values) d->Set(k, v);
        return d;
    }

    // A body of n paragraphs.
    static QString Body(int n) {
        QStringList lines;
        for (int i = 1; i <= n; ++i) lines << QStringLiteral("Absatz %1 des Briefes mit etwas Text.").arg(i);
        return lines.join(QStringLiteral("\n"));
    }
};

}  // namespace BriefTest
