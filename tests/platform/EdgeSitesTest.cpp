// Every place where Qt calls our code catches at its own edge (QtEdge): the slots and lambdas
// connected to Qt's signals, the functors of timers and queued calls, and the overridden event
// handlers, models', delegates' and dialogs' members. What is left bare is in the list beside
// QtEdge (platform/EdgeSites.txt) with the reason; a new one is wrapped or added there.
#include "platform/base/QtEdge.h"
#include "support/SourceCode.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using SourceCode::CloseOf;
using SourceCode::Code;

QString Source(const QString& relative) { return QStringLiteral(VELINOR_SOURCE_DIR "/") + relative; }

// The members that Qt calls on an object of ours when a class overrides them.
const QStringList& Handlers() {
    static const QStringList names = {
        QStringLiteral("event"), QStringLiteral("eventFilter"), QStringLiteral("paintEvent"), QStringLiteral("resizeEvent"),
        QStringLiteral("showEvent"), QStringLiteral("hideEvent"), QStringLiteral("closeEvent"), QStringLiteral("changeEvent"),
        QStringLiteral("moveEvent"), QStringLiteral("keyPressEvent"), QStringLiteral("keyReleaseEvent"), QStringLiteral("mousePressEvent"),
        QStringLiteral("mouseReleaseEvent"), QStringLiteral("mouseDoubleClickEvent"), QStringLiteral("mouseMoveEvent"),
        QStringLiteral("wheelEvent"), QStringLiteral("focusInEvent"), QStringLiteral("focusOutEvent"), QStringLiteral("enterEvent"),
        QStringLiteral("leaveEvent"), QStringLiteral("contextMenuEvent"), QStringLiteral("dragEnterEvent"), QStringLiteral("dragMoveEvent"),
        QStringLiteral("dragLeaveEvent"), QStringLiteral("dropEvent"), QStringLiteral("timerEvent"), QStringLiteral("inputMethodEvent"),
        QStringLiteral("actionEvent"), QStringLiteral("tabletEvent"), QStringLiteral("nativeEvent"), QStringLiteral("data"),
        QStringLiteral("headerData"), QStringLiteral("setData"), QStringLiteral("flags"), QStringLiteral("rowCount"),
        QStringLiteral("columnCount"), QStringLiteral("canFetchMore"), QStringLiteral("fetchMore"), QStringLiteral("mimeData"),
        QStringLiteral("dropMimeData"), QStringLiteral("paint"), QStringLiteral("sizeHint"), QStringLiteral("createEditor"),
        QStringLiteral("setEditorData"), QStringLiteral("setModelData"), QStringLiteral("run"), QStringLiteral("done"),
        QStringLiteral("accept"), QStringLiteral("reject"), QStringLiteral("validate"), QStringLiteral("fixup"),
        QStringLiteral("focusNextPrevChild")};
    return names;
}

// The arguments of a call between from (after its "(") and to (its ")"); a template's argument
// list (qOverload<int, bool>) is one piece.
QStringList Arguments(const QString& code, qsizetype from, qsizetype to) {
    static const QRegularExpression overload(QStringLiteral(R"([qQ]Overload<)"));
    QStringList args;
    int depth = 0;
    qsizetype start = from;
    for (qsizetype j = from; j < to; ++j) {
        const QRegularExpressionMatch m = overload.match(code, j, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (m.hasMatch()) {
            int d = 0;
            qsizetype k = m.capturedEnd() - 1;
            for (; k < to; ++k) {
                if (code[k] == QLatin1Char('<')) ++d;
                if (code[k] == QLatin1Char('>') && --d == 0) break;
            }
            j = k;
            continue;
        }
        const QChar c = code[j];
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) ++depth;
        else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            args << code.mid(start, j - start).trimmed();
            start = j + 1;
        }
    }
    args << code.mid(start, to - start).trimmed();
    return args;
}

// A body (from its "{") whose first statement hands the rest to QtEdge.
bool StartsCaught(const QString& body) {
    const QString b = body.mid(1).trimmed();
    return b.startsWith(QLatin1String("QtEdge::")) || b.startsWith(QLatin1String("return QtEdge::"));
}

// A functor handed to Qt that catches at its edge, or one of Qt's own slots.
bool Caught(const QString& slot) {
    static const QRegularExpression qtSlot(QStringLiteral(R"(^&\s*Q[A-Z]\w*::)"));
    if (slot.startsWith(QLatin1String("QtEdge::")) || qtSlot.match(slot).hasMatch()) return true;
    return slot.startsWith(QLatin1Char('[')) && slot.contains(QLatin1Char('{')) && StartsCaught(slot.mid(slot.indexOf(QLatin1Char('{'))));
}

// "connect QTimer::timeout", "singleShot", "invokeMethod", "addAction" for each functor handed
// to Qt that does not catch.
QStringList BareConnections(const QString& code) {
    static const QRegularExpression call(QStringLiteral(R"(\b(connect|singleShot|invokeMethod|addAction)\s*\()"));
    static const QRegularExpression qtSignal(QStringLiteral(R"(&\s*(Q[A-Z]\w*::\w+))"));
    // One of our own signals: a lambda connected to it is called from Qt's frames as well.
    static const QRegularExpression ownSignal(QStringLiteral(R"(^&\s*(?:::)?(\w+::\w+)$)"));
    static const QRegularExpression type(QStringLiteral(R"(^(Qt::)?\w*Connection\b)"));
    QStringList out;
    for (auto it = call.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString kind = m.captured(1);
        const qsizetype open = m.capturedEnd() - 1;
        const QStringList args = Arguments(code, open + 1, CloseOf(code, open));
        qsizetype slot = args.size() - 1;
        QString what = kind;
        if (kind == QLatin1String("connect")) {
            const QRegularExpressionMatch s = qtSignal.match(args.value(1));
            const QRegularExpressionMatch own = ownSignal.match(args.value(1));
            const bool queued = args.last() == QLatin1String("Qt::QueuedConnection");
            if (type.match(args[slot]).hasMatch()) --slot;
            const bool lambda = args.value(slot).startsWith(QLatin1Char('['));
            if (args.size() < 3 ||
                !(queued || (s.hasMatch() && (args[1].startsWith(QLatin1Char('&')) || args[1].contains(QLatin1String("verload")))) ||
                  (own.hasMatch() && lambda)))
                continue;
            what += QLatin1Char(' ') + (s.hasMatch() ? s.captured(1) : own.hasMatch() ? own.captured(1) : args[1].mid(1).trimmed());
        } else if (kind == QLatin1String("invokeMethod")) {
            if (!args.value(1).startsWith(QLatin1Char('['))) continue;
            slot = 1;
        } else if (kind == QLatin1String("addAction")) {
            // A menu's or tool bar's action given a receiver and a functor: Qt calls the functor
            // when the action is triggered.
            if (args.size() < 3 || args[slot].startsWith(QLatin1String("SLOT"))) continue;
        } else if (args.size() < 2) {
            continue;
        }
        if (!Caught(args[slot])) out << what;
    }
    return out;
}

// Class::member for each handler a class of the file declares as an override, with the body of
// those defined where they are declared.
void Overrides(const QString& code, QSet<QString>& declared, QList<QPair<QString, QString>>& inlineBodies) {
    static const QRegularExpression klass(QStringLiteral(R"(\b(class|struct)\s+(\w+)\b[^;{()]*\{)"));
    static const QRegularExpression handler(QStringLiteral(R"(\b(%1)\s*\()").arg(Handlers().join(QLatin1Char('|'))));
    static const QRegularExpression tail(QStringLiteral(R"(^\s*(const\s*)?(noexcept\s*)?override\b\s*([;{]))"));
    for (auto it = klass.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch k = it.next();
        const qsizetype open = k.capturedEnd() - 1;
        const qsizetype close = CloseOf(code, open);
        const QString body = code.mid(open, close - open);
        for (auto h = handler.globalMatch(body); h.hasNext();) {
            const QRegularExpressionMatch hm = h.next();
            const qsizetype q = CloseOf(code, open + hm.capturedEnd() - 1);
            const QRegularExpressionMatch t = tail.match(code.mid(q + 1, 80));
            if (!t.hasMatch()) continue;
            const QString name = k.captured(2) + QStringLiteral("::") + hm.captured(1);
            declared.insert(name);
            if (t.captured(3) == QLatin1String("{")) {
                const qsizetype b = q + 1 + t.capturedEnd() - 1;
                inlineBodies.append({name, code.mid(b, CloseOf(code, b) - b)});
            }
        }
    }
}

struct Bare {
    QString file;
    QString what;
};

QList<Bare> BareSites() {
    QMap<QString, QString> codes;
    for (const char* folder : {"app", "core", "wizard", "shell", "letter", "lists", "masks", "databases", "internet", "documents", "platform"}) {
        QDirIterator it(Source(QString::fromLatin1(folder)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            codes[path.mid(Source(QString()).size())] = Code(QString::fromUtf8(TestFiles::ReadBytes(path)));
        }
    }
    QSet<QString> declared;
    QList<Bare> out;
    for (auto it = codes.cbegin(); it != codes.cend(); ++it) {
        QList<QPair<QString, QString>> bodies;
        Overrides(it.value(), declared, bodies);
        for (const auto& [name, body] : bodies)
            if (!StartsCaught(body)) out.append({it.key(), name});
    }
    static const QRegularExpression definition(QStringLiteral(R"(\b(\w+::(%1))\s*\()").arg(Handlers().join(QLatin1Char('|'))));
    static const QRegularExpression opening(QStringLiteral(R"(^\s*(const\s*)?(noexcept\s*)?\{)"));
    for (auto it = codes.cbegin(); it != codes.cend(); ++it) {
        const QString& code = it.value();
        for (const QString& what : BareConnections(code)) out.append({it.key(), what});
        if (!it.key().endsWith(QLatin1String(".cpp"))) continue;
        for (auto d = definition.globalMatch(code); d.hasNext();) {
            const QRegularExpressionMatch m = d.next();
            if (!declared.contains(m.captured(1))) continue;
            const qsizetype q = CloseOf(code, m.capturedEnd() - 1);
            const QRegularExpressionMatch o = opening.match(code.mid(q + 1, 60));
            if (!o.hasMatch()) continue;
            const qsizetype b = q + 1 + o.capturedEnd() - 1;
            if (!StartsCaught(code.mid(b, CloseOf(code, b) - b))) out.append({it.key(), m.captured(1)});
        }
    }
    return out;
}

}  // namespace

TEST(EdgeSites, EveryPlaceWhereQtCallsOurCodeCatchesOrIsListedWithItsReason) {
    QMap<QString, int> found;
    for (const Bare& b : BareSites()) ++found[b.file + QLatin1Char('|') + b.what];
    QMap<QString, int> listed;
    for (const QString& line : QString::fromUtf8(TestFiles::ReadBytes(Source(QStringLiteral("platform/EdgeSites.txt")))).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList f = line.split(QLatin1Char('|'));
        ASSERT_EQ(f.size(), 4) << line.toStdString();
        EXPECT_FALSE(f[3].trimmed().isEmpty()) << "no reason given: " << line.toStdString();
        listed[f[0] + QLatin1Char('|') + f[1]] = f[2].toInt();
    }
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        EXPECT_EQ(listed.value(it.key()), it.value()) << it.key().toStdString() << ": put it behind QtEdge, or list it in platform/EdgeSites.txt";
    for (auto it = listed.cbegin(); it != listed.cend(); ++it)
        EXPECT_TRUE(found.contains(it.key())) << it.key().toStdString() << " is listed but catches or is gone";
}

TEST(EdgeSites, TheScanFindsWhatIsBareAndPassesWhatCatches) {
    // The scanner itself, on small pieces of source.
    const struct {
        const char* source;
        QStringList bare;
    } cases[] = {
        {"connect(b, &QPushButton::clicked, this, [this] { Save(); });", {QStringLiteral("connect QPushButton::clicked")}},
        {"connect(b, &QPushButton::clicked, this, QtEdge::Slot(\"frmX\", \"Save\", [this] { Save(); }));", {}},
        {"connect(t, &QTimer::timeout, &loop, &QEventLoop::quit);", {}},
        {"connect(t, &QTimer::timeout, this, &frmX::Tick, Qt::QueuedConnection);", {QStringLiteral("connect QTimer::timeout")}},
        {"connect(c, qOverload<int, bool>(&QComboBox::activated), this, [](int, bool) { Go(\"a, b)\"); });", {QStringLiteral("connect QComboBox::activated")}},
        // A lambda on one of our own signals is called from Qt's frames (the signal's activation)
        // as well; our own member as the slot is a plain call.
        {"connect(k, &frmKette::Click, this, [this] { Save(); });", {QStringLiteral("connect frmKette::Click")}},
        {"connect(k, &frmKette::Click, this, QtEdge::Slot(\"frmX\", \"Click\", [this] { Save(); }));", {}},
        {"connect(k, &frmKette::Click, this, &frmX::Save);", {}},
        {"connect(k, &::frmKette::Click, this, [this] { Save(); });", {QStringLiteral("connect frmKette::Click")}},
        // An action's functor is called by Qt when the action is triggered.
        {"bar->addAction(text, this, [this] { Save(); });", {QStringLiteral("addAction")}},
        {"bar->addAction(text, this, QtEdge::Slot(\"frmX\", \"Save\", [this] { Save(); }));", {}},
        {"menu->addAction(text);", {}},
        {"QTimer::singleShot(0, this, [this] { Save(); }); // connect(", {QStringLiteral("singleShot")}},
        {"QMetaObject::invokeMethod(this, [this] { QtEdge::Call(\"a\", \"b\", [] {}); }, Qt::QueuedConnection);", {}},
        {"disconnect(b, &QPushButton::clicked, this, nullptr);", {}},
        // A queued call of our own signal comes from Qt's event loop.
        {"connect(m, &Model::RowsShifted, this, [this] { ApplyShift(); }, Qt::QueuedConnection);", {QStringLiteral("connect Model::RowsShifted")}},
        // Only a body that begins by handing over is caught: here the outer lambda is bare.
        {"connect(t, &QTimer::timeout, this, [this] { Prepare(); QTimer::singleShot(0, this, QtEdge::Slot(\"a\", \"b\", [] {})); });",
         {QStringLiteral("connect QTimer::timeout")}},
    };
    for (const auto& c : cases) EXPECT_EQ(BareConnections(Code(QString::fromUtf8(c.source))), c.bare) << c.source;
}
