/*
 * Holds the input rules and, at each run, reads the control's text, tests it against the kind,
 * lets the callback refuse it, stores the result in the rule and shows or hides its mark. Nothing
 * here listens to the controls, so a result is as old as the last run. The validator owns the
 * rules, but the marks are children of the controls' containers; guarded pointers let either side
 * go first.
 */
#include "platform/widgets/clsValidator.h"

#include "platform/base/clsDates.h"
#include "platform/widgets/Units.h"
#include "platform/widgets/clsToolTips.h"
#include "platform/widgets/controls/TLText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>

namespace {
struct Kind {
    const char* name;
    int code;
};
// Codes 11 and 12 have no kind; Check accepts any non-empty text for them.
constexpr Kind kKinds[] = {{"N", 1},  {"L", 2}, {"P", 3},  {"D", 4},  {"BLZ", 5},  {"BIC", 6},
                           {"I", 7},  {"K", 8}, {"KI", 9}, {"M", 10}, {"E", 13}, {"ME", 14}};
constexpr long kRequired = 16;

QString NoBlanks(const QString& t) {
    QString r = t;
    r.remove(QLatin1Char(' '));
    return r;
}

// Dots must group the digits in threes throughout: "1.234,5" and "1234,5" match, "1.23" and
// "1234.567" do not.
bool IsNumber(const QString& t, int maxDecimals) {
    static const QRegularExpression re(
        QStringLiteral("^[+-]?(\\d{1,3}(\\.\\d{3})+|\\d+)(,(\\d+))?$"));
    const auto m = re.match(t.trimmed());
    if (!m.hasMatch()) return false;
    // Group 4 holds the digits after the comma. With a limit of 2, "1,25" passes and "1,250" does
    // not; a limit of 0 means any number of decimals, not whole numbers only.
    return maxDecimals <= 0 || m.captured(4).size() <= maxDecimals;
}

bool IsIban(const QString& input) {
    const QString t = NoBlanks(input).toUpper();
    static const QRegularExpression re(QStringLiteral("^[A-Z]{2}\\d{2}[A-Z0-9]{10,30}$"));
    if (!re.match(t).hasMatch()) return false;
    if (t.startsWith(QLatin1String("DE")) && t.size() != 22) return false;
    // The modulo 97 test reads the country and check digits at the end.
    const QString moved = t.mid(4) + t.left(4);
    int rest = 0;
    for (QChar c : moved) {
        // The pattern above has left only digits and A to Z, so a letter gives 10 to 35.
        const int v = c.isDigit() ? c.digitValue() : c.unicode() - 'A' + 10;
        // A letter adds two decimal digits, a digit one. Reducing at every step keeps the value
        // small where the whole number would overflow: rest 5 followed by D (13) gives 513 % 97 =
        // 28.
        rest = v >= 10 ? (rest * 100 + v) % 97 : (rest * 10 + v) % 97;
    }
    return rest == 1;
}

bool IsAccount(const QString& t) {
    static const QRegularExpression re(QStringLiteral("^\\d{1,10}$"));
    return re.match(NoBlanks(t)).hasMatch();
}

bool IsMail(const QString& t) {
    static const QRegularExpression re(QStringLiteral(
        "^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?"
        "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*\\.[A-Za-z]{2,}$"));
    const QString s = t.trimmed();
    return re.match(s).hasMatch() && !s.contains(QLatin1String("..")) && !s.startsWith(QLatin1Char('.')) &&
           !s.contains(QLatin1String(".@"));
}
}  // namespace

void clsValidatorRule::SetExtraWidth(int twips) {
    // Takes effect at once by placing the marks again; a rule without an owner only keeps the
    // value.
    m_extraWidth = twips;
    if (m_owner) m_owner->Anordnen();
}

clsValidator::clsValidator(QObject* parent) : QObject(parent) {}

clsValidator::~clsValidator() {
    // A mark would otherwise stay in its container after the validator is gone; the guarded
    // pointer is null when the container has already deleted it.
    for (auto& r : m_rules)
        if (r->m_mark) delete r->m_mark.data();
}

int clsValidator::KindCode(const QString& kind) {
    const QString k = kind.trimmed().toUpper();
    for (const Kind& e : kKinds)
        if (k == QLatin1String(e.name)) return e.code;
    return 0;
}

bool clsValidator::Check(int code, long number, const QString& text, QString& message) {
    const QString t = text.trimmed();
    // Drops the required bit: number 18 is parameter 2 plus 16 for a required field.
    const int param = int(number & 15);
    message.clear();
    if (t.isEmpty()) {
        // Empty input is settled here, so the kinds below see only trimmed, non-empty text. Codes
        // 13 and 14 demand a value even without the bit.
        if (!(number & kRequired) && code != 13 && code != 14) return true;
        message = code == 14 ? QStringLiteral("Bitte geben Sie eine E-Mail-Adresse ein.")
                             : QStringLiteral("Bitte füllen Sie dieses Feld aus.");
        return false;
    }
    bool ok = true;
    switch (code) {
    case 1:
        ok = IsNumber(t, param);
        if (!ok) message = param > 0 ? QStringLiteral("Bitte geben Sie eine Zahl mit höchstens %1 Nachkommastellen ein.").arg(param)
                                     : QStringLiteral("Bitte geben Sie eine Zahl ein.");
        break;
    case 2: {
        // Blanks at the ends do not count: "ab " has 2 characters and fails a minimum of 3.
        const int min = param > 0 ? param : 1;
        ok = t.size() >= min;
        if (!ok) message = QStringLiteral("Bitte geben Sie mindestens %1 Zeichen ein.").arg(min);
        break;
    }
    case 3: {
        const int digits = param > 0 ? param : 5;
        ok = QRegularExpression(QStringLiteral("^\\d{%1}$").arg(digits)).match(t).hasMatch();
        if (!ok) message = QStringLiteral("Bitte geben Sie eine gültige Postleitzahl ein (%1 Ziffern).").arg(digits);
        break;
    }
    case 4:
        ok = clsDates::Parse(t).isValid();
        if (!ok) message = QStringLiteral("Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ).");
        break;
    case 5:
        ok = QRegularExpression(QStringLiteral("^[1-9]\\d{7}$")).match(NoBlanks(t)).hasMatch();
        if (!ok) message = QStringLiteral("Bitte geben Sie eine gültige Bankleitzahl ein (8 Ziffern).");
        break;
    case 6:
        ok = QRegularExpression(QStringLiteral("^[A-Z]{4}[A-Z]{2}[A-Z0-9]{2}([A-Z0-9]{3})?$"))
                 .match(NoBlanks(t).toUpper()).hasMatch();
        if (!ok) message = QStringLiteral("Bitte geben Sie einen gültigen BIC ein (8 oder 11 Zeichen).");
        break;
    case 7:
        ok = IsIban(t);
        if (!ok) message = QStringLiteral("Bitte geben Sie eine gültige IBAN ein.");
        break;
    case 8:
        ok = IsAccount(t);
        if (!ok) message = QStringLiteral("Bitte geben Sie eine gültige Kontonummer ein (bis zu 10 Ziffern).");
        break;
    case 9:
        ok = IsAccount(t) || IsIban(t);
        if (!ok) message = QStringLiteral("Bitte geben Sie eine gültige Kontonummer oder IBAN ein.");
        break;
    case 10:
    case 14:
        ok = IsMail(t);
        if (!ok) message = QStringLiteral("Bitte geben Sie eine gültige E-Mail-Adresse ein.");
        break;
    case 13:
        break;
    default:
        break;  // unknown codes accept everything
    }
    return ok;
}

QString clsValidator::TextOf(const QWidget* control) {
    if (!control) return {};
    if (auto* t = qobject_cast<const TLText*>(control)) return t->Text();
    if (auto* e = qobject_cast<const QLineEdit*>(control)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(control)) return c->currentText();
    if (auto* x = qobject_cast<const QTextEdit*>(control)) return x->toPlainText();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(control)) return p->toPlainText();
    // Other widgets are read through their "text" property; without one the text is empty.
    return control->property("text").toString();
}

clsValidatorRule* clsValidator::Hinzufuegen(QWidget*, QWidget* control, int code, long number,
                                            const QString& errorMsg, const QString& description,
                                            const QString& options, IValidatorCallback* callback) {
    if (!control) return nullptr;
    // Deletes the control's earlier rule with its mark, so a rule pointer handed out for it before
    // is no longer valid.
    std::erase_if(m_rules, [&](const auto& r) {
        if (r->m_control != control) return false;
        if (r->m_mark) delete r->m_mark.data();
        return true;
    });
    auto rule = std::make_unique<clsValidatorRule>();
    rule->m_control = control;
    rule->m_code = code;
    rule->m_number = number;
    rule->m_errorMsg = errorMsg;
    rule->m_description = description;
    rule->m_options = options;
    // Kept as a bare pointer and never deleted here: the callback must outlive the rule.
    rule->m_callback = callback;
    rule->m_owner = this;
    // The mark stands outside the control's own area and so needs the container. A control without
    // a parent gets no mark, but its result is still kept.
    if (QWidget* container = control->parentWidget()) {
        auto* mark = new QLabel(QStringLiteral("!"), container);
        mark->setObjectName(QStringLiteral("ValidatorMark"));
        mark->setAlignment(Qt::AlignCenter);
        mark->setStyleSheet(QStringLiteral(
            "QLabel { color: white; background: #c00000; border-radius: 7px; font-weight: bold; }"));
        mark->setFixedSize(14, 14);
        mark->hide();
        rule->m_mark = mark;
    }
    // Stays valid when the vector grows, since only the unique_ptrs move, not the rules.
    clsValidatorRule* r = rule.get();
    m_rules.push_back(std::move(rule));
    Run(*r);
    return r;
}

clsValidatorRule* clsValidator::Rule(const QWidget* control) const {
    for (const auto& r : m_rules)
        if (r->m_control == control) return r.get();
    return nullptr;
}

bool clsValidator::Run(clsValidatorRule& rule) {
    // A destroyed control counts as valid, so its leftover rule does not hold up PruefenAlle.
    if (!rule.m_control) return true;
    const QString text = TextOf(rule.m_control);
    QString message;
    bool ok = Check(rule.m_code, rule.m_number, text, message);
    // The callback is asked only about text the kind accepts. The rule still carries the previous
    // result at this point, and a fixed error text replaces the callback's message as well as the
    // kind's.
    if (ok && rule.m_callback) ok = rule.m_callback->Pruefen(rule, text, message);
    if (!ok && !rule.m_errorMsg.isEmpty()) message = rule.m_errorMsg;
    rule.m_valid = ok;
    rule.m_message = ok ? QString() : message;
    if (rule.m_mark) {
        QString tip = rule.m_message;
        if (!rule.m_description.isEmpty()) tip += (tip.isEmpty() ? QString() : QStringLiteral("\n\n")) + rule.m_description;
        rule.m_mark->setToolTip(clsToolTips::PlainTip(tip));  // the rule's texts come from a definition
        Place(rule);
        // isHidden is about the control itself, not its window: on a form not shown yet the mark
        // is already set and appears with it. A hidden control shows no mark but still counts as
        // invalid.
        rule.m_mark->setVisible(!ok && !rule.m_control->isHidden());
    }
    return ok;
}

bool clsValidator::Pruefen(QWidget* control) {
    clsValidatorRule* r = Rule(control);
    return r ? Run(*r) : true;
}

bool clsValidator::PruefenAlle() {
    bool all = true;
    // Run stands before the && so that every rule is checked and every mark brought up to date,
    // even after a first failure.
    for (auto& r : m_rules) all = Run(*r) && all;
    return all;
}

void clsValidator::Place(clsValidatorRule& rule) {
    if (!rule.m_mark || !rule.m_control) return;
    const QWidget* c = rule.m_control;
    // Starts at the control's top right corner in the container's coordinates. A control at x 100,
    // 80 wide and 24 high, with no extra width, gets its mark at x 182, 5 pixels below its top
    // edge.
    QPoint at = c->mapTo(rule.m_mark->parentWidget(), QPoint(c->width(), 0));
    at.rx() += Units::TwipsToPixelsX(rule.m_extraWidth) + 2;
    at.ry() += (c->height() - rule.m_mark->height()) / 2;
    rule.m_mark->move(at);
    rule.m_mark->raise();
}

void clsValidator::Anordnen() {
    // Only positions change; which marks are visible stays as the last run left it.
    for (auto& r : m_rules) Place(*r);
}
