// The mask layout: two passes over the descriptors (smallest row and column, field rings; then
// pages, groups and controls), the record option buttons, the page frame and the button row.
#include "masks/MaskLayout.h"

#include "core/DataFromDB.h"
#include "core/TLStart.h"
#include "letter/modMain.h"
#include "platform/base/Cp1252.h"
#include "platform/base/clsEnvironment.h"
#include "platform/storage/Feldform.h"
#include "platform/storage/TLIO.h"
#include "platform/widgets/clsValidator.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <climits>
#include <cmath>

namespace MaskLayout {
namespace {

// Both constants are bits of a descriptor's Flags, tested with &, so one field can start a page
// and open a group at once.
constexpr long kPageStart = 0x10;
// Works as a toggle: the first field carrying it opens a group and the next one on the page closes
// it. In the second pass both belong to the group.
constexpr long kGroup = 0x40;

// The minimum corner starts at LONG_MAX so that the first Add sets it. The maximum starts at 0 and
// therefore never goes below 0.
struct Box {
    long minX = LONG_MAX, minY = LONG_MAX, maxX = 0, maxY = 0;
    void Add(const Rect& r) {
        minX = std::min(minX, r.left);
        maxX = std::max(maxX, r.right());
        minY = std::min(minY, r.top);
        maxY = std::max(maxY, r.bottom());
    }
};

QString RuleText(QString s) { return s.replace(Env().ListSep(), QStringLiteral("\r\n")); }

// Parameter 3: the page caption before the list separator, the group caption after it (the
// whole text serves for both without a separator).
QString PageCaption(const QString& p3) {
    const qsizetype k = p3.indexOf(Env().ListSep());
    return k < 0 ? p3 : p3.left(k);
}
QString GroupCaption(const QString& p3) {
    const qsizetype k = p3.indexOf(Env().ListSep());
    return k < 0 ? p3 : p3.mid(k + 1);
}

// Picks the field's button and places it. The tests run in order and the first match wins, so a
// calendar field stays one even with a database parameter. Build calls this after it has set
// entry, titleWidth, text and markerOnButton, because all of them are read or replaced here.
void SetUpButton(Field& f, const TLIO& io, const Units& u, std::vector<long>& memo, std::vector<long>& chain, long i) {
    const bool calendar = f.tlTyp == 7;
    if (calendar) f.button = Button::Calendar;
    else if (io.Typ == 22) f.button = Button::Memo;
    else if (io.Typ == 86) f.button = Button::Props;
    else if ((io.Typ & 0x26) == 0x26) f.button = Button::Chain;
    else if (!io.Param(1).isEmpty()) f.button = Button::DbPick;
    else if (!io.Param(2).isEmpty() || !io.Param(4).isEmpty()) f.button = Button::PickList;
    else f.button = Button::Launcher;

    const long gap = calendar ? 0 : 2;
    f.buttonFont = QStringLiteral("Marlett");
    f.buttonCaption = QStringLiteral("u");
    // Here the button stands in place of the entry field, at the same spot and height, and carries
    // the field's caption without its closing colon: "Notiz:" becomes "Notiz".
    if (f.markerOnButton) {
        f.visible = false;
        // With a display width of 10 and a column unit of 90 the button is 9 * 90 = 810 wide.
        // Without a width it takes that of the title.
        const long width = f.w > 0 ? (f.w - 1) * u.columnUnit : f.titleWidth;
        f.buttonRect = {f.entry.left, f.entry.top, width, f.entry.height};
        f.buttonFont = QStringLiteral("Arial");
        QString c = f.caption.trimmed();
        if (c.endsWith(QLatin1Char(':'))) c.chop(1);
        f.buttonCaption = c;
        f.extraWidth = 0;
    } else {
        const long buttonLeft = f.entry.right();
        f.buttonRect = {buttonLeft + gap * u.tppx, f.entry.top, u.funcWidth, f.entry.height};
        // What the button adds to the right of the entry, gap included. With the default units
        // this is 2 * 15 + 240 = 270, or 240 for a calendar, which has no gap. Build adds it to
        // the page's extent.
        f.extraWidth = f.buttonRect.right() - buttonLeft;
    }
    const QString tip = f.tooltip;
    // The field's own help text wins over the stock tip. The calendar and launcher cases do not
    // use this.
    auto orDefault = [&](const QString& d) { return tip.isEmpty() ? d : tip; };
    switch (f.button) {
    case Button::Calendar:
        f.buttonTip = QStringLiteral("Öffnet den Kalender zur Datumsauswahl");
        f.buttonFont = QStringLiteral("WebDings");
        f.buttonCaption = QStringLiteral("¦");
        break;
    case Button::Memo:
    case Button::Props: {
        const QString what = f.button == Button::Memo ? QStringLiteral("eines Memo") : QStringLiteral("von Zusatzfeldern");
        if (!f.markerOnButton) {
            // The entry shows a fixed word in place of the stored content, which Build had put
            // into text before.
            f.text = f.button == Button::Memo ? QStringLiteral("MEMO") : QStringLiteral("PROPS");
            f.entryTip = QStringLiteral("F9 = Eingabe ") + what;
        }
        f.buttonTip = orDefault(QStringLiteral("Öffnet das Fenster zur Eingabe ") + what);
        // Holds field numbers, counted from 1, for memo and extra-field buttons alike.
        memo.push_back(i);
        break;
    }
    case Button::Chain:
        if (!f.markerOnButton) {
            f.text = QStringLiteral("KETTE");
            f.entryTip = QStringLiteral("F9 = Bearbeiten der Kette");
        }
        f.buttonTip = orDefault(QStringLiteral("Öffnet das Fenster zur Bearbeitung einer Kette"));
        chain.push_back(i);
        break;
    case Button::DbPick:
        f.entryTip = QStringLiteral("F3 = Auswahl aus der Datenbank");
        f.buttonTip = orDefault(QStringLiteral("Öffnet die Datenbank zur Auswahl"));
        break;
    case Button::PickList:
        f.buttonTip = orDefault(QStringLiteral("Öffnet die Liste zur Auswahl"));
        break;
    case Button::Launcher: {
        if (!f.markerOnButton) f.buttonCaption = QStringLiteral("4");
        f.buttonTip = QStringLiteral("Startet die zugehörige Anwendung");
        // Parameter 8 reads font:code>tip. "Wingdings:52>Starten" gives the font Wingdings,
        // character 52 and the tip "Starten". Without a colon the text is only the code and the
        // font set above stays.
        const QStringList parts = io.Param(8).split(QLatin1Char('>'));
        const QString glyph = parts.value(0);
        if (!glyph.isEmpty()) {
            const qsizetype colon = glyph.indexOf(QLatin1Char(':'));
            if (colon >= 0) f.buttonFont = glyph.left(colon);
            const long code = DataFromDB::Val(glyph.mid(colon < 0 ? 0 : colon + 1, 4));
            // The code is decoded as one Cp1252 byte, so a value outside 1 to 255 leaves the
            // default caption in place.
            if (code >= 1 && code <= 255) f.buttonCaption = Cp1252::decode(QByteArray(1, char(code)));
        }
        if (parts.size() > 1 && !parts[1].isEmpty()) f.buttonTip = parts[1];
        // Built last, so that the entry's tip repeats the definition's own tip where there is one.
        f.entryTip = QStringLiteral("F3 = ") + f.buttonTip;
        break;
    }
    case Button::None:
        break;
    }
}

// Splits parameter 0 as kind:number:arguments. The kind is compared in upper case, and an unlisted
// one returns before anything is set, which leaves ruleCode at 0, meaning no rule.
void SetUpRule(Field& f, const TLIO& io) {
    const QString p0 = io.Param(0);
    if (p0.isEmpty()) return;
    const qsizetype colon = p0.indexOf(QLatin1Char(':'));
    const QString kind = (colon < 0 ? p0 : p0.left(colon)).toUpper();
    QString rest = colon < 0 ? QString() : p0.mid(colon + 1);
    static const char* const kinds[] = {"N", "L", "P", "D", "BLZ", "BIC", "I", "K", "KI", "M", "E", "ME"};
    if (std::find_if(std::begin(kinds), std::end(kinds), [&](const char* k) { return kind == QLatin1String(k); }) == std::end(kinds))
        return;
    f.ruleCode = clsValidator::KindCode(kind);
    if (!rest.isEmpty()) {
        const qsizetype c2 = rest.indexOf(QLatin1Char(':'));
        f.ruleNumber = DataFromDB::Val(c2 < 0 ? rest : rest.left(c2));
        rest = c2 < 0 ? QString() : rest.mid(c2 + 1);
        // Bit 16 of the type is carried into the rule number, so 5 becomes 21. This happens only
        // when something follows the kind; a bare "N" keeps the number 0.
        if (io.Typ & 0x10) f.ruleNumber |= 16;
        QString v;
        if (TLStart::GetParamFromArgs(rest, QStringLiteral("ErrorMsg"), v)) f.ruleErrorMsg = RuleText(v);
        v.clear();
        if (TLStart::GetParamFromArgs(rest, QStringLiteral("Description"), v)) f.ruleDescription = RuleText(v);
    }
    f.ruleRest = rest;
}

}  // namespace

Group GroupFrame(long minX, long minY, long maxX, long maxY) {
    Group g;
    g.minX = minX;
    g.minY = minY;
    // The frame leaves 60 twips left, right and below the controls and 240 above them. Controls
    // spanning 90..990 by 375..660 get a frame at 30, 135 of 1020 by 585, and a container of 900
    // by 285 inside it.
    g.frame = {minX - 60, minY - 240, maxX - minX + 120, maxY - minY + 300};
    g.container = {60, 240, maxX - minX, maxY - minY};
    return g;
}

long DisplayWidth(const QString& param6) { return DataFromDB::Val(param6.left(3)); }

// A plain number is the new size, a sign makes it a change, and a percent sign makes it relative.
// From size 10, "12" gives 12, "+2" gives 12, "50%" gives 5 and "-20%" gives 8. Empty text or a
// value of 0 gives nullopt; every other result is rounded to four decimals and held within 4 to
// 255.
std::optional<double> SwitchedSize(double current, const QString& value) {
    if (value.isEmpty()) return std::nullopt;
    const long n = DataFromDB::Val(value);
    if (n == 0) return std::nullopt;
    const bool sign = value.startsWith(QLatin1Char('+')) || value.startsWith(QLatin1Char('-'));
    const bool percent = value.trimmed().endsWith(QLatin1Char('%'));
    double size = n;
    if (percent) size = sign ? current * (100.0 + n) / 100.0 : current * n / 100.0;
    else if (sign) size = current + n;
    size = std::round(size * 10000.0) / 10000.0;
    return std::clamp(size, 4.0, 255.0);
}

// The first pass must end before the second begins, since each position is taken relative to the
// smallest row and column. After that the content size grows step by step: pages, record buttons,
// tab strip, button row. Later steps read the size left by earlier ones, so their order matters.
Result Build(const QList<TLIOPtr>& felder, const Units& u, bool readOnly, const std::optional<QStringList>& records,
             long recordWidth) {
    Result res;
    const long count = long(felder.size());
    const long lh = u.LineHeight();
    // One element more than there are fields, so that field numbers index directly. The descriptor
    // list itself counts from 0, hence the i - 1 below.
    res.fields.resize(size_t(count) + 1);
    res.pages.resize(1);

    // First pass: smallest row and column, field rings.
    long minRow = 65535, minCol = 65535;
    bool candidates = false, inside = false;
    for (long i = 1; i <= count; ++i) {
        const TLIO& io = *felder[i - 1];
        // A group left open does not reach over a page start; the second pass closes it there as
        // well.
        if (i == 1 || (io.Flags & kPageStart)) inside = false;
        if (io.Flags & kGroup) inside = !inside;
        // Fields of type 254 or in row 0 are not shown as entries and must not shift the others. A
        // field met inside a group counts one row and column less, which leaves space above and to
        // the left for the group's frame.
        if (io.Typ != 254 && io.Zeile > 0) {
            candidates = true;
            minRow = std::min(minRow, io.Zeile - (inside ? 1 : 0));
            minCol = std::min(minCol, io.Spalte - (inside ? 1 : 0));
        }
        Field& f = res.fields[size_t(i)];
        if (io.FeldNr > 0) {
            f.linkFeldNr = io.FeldNr;
            // Keeps the ring closed as it grows: the nearest earlier field with this number points
            // to the new one, and the new one points to the first. For fields 2, 5 and 9 the links
            // are 2 to 5, 5 to 9 and 9 to 2. A field alone with its number keeps 0.
            for (long j = i - 1; j >= 1; --j)
                if (res.fields[size_t(j)].linkFeldNr == io.FeldNr) {
                    res.fields[size_t(j)].linkNext = i;
                    break;
                }
            for (long j = 1; j < i; ++j)
                if (res.fields[size_t(j)].linkFeldNr == io.FeldNr) {
                    f.linkNext = j;
                    break;
                }
        }
    }
    // Otherwise the start value 65535 would push every control far into the negative.
    if (!candidates) minRow = minCol = 0;
    res.minRow = minRow;
    res.minCol = minCol;

    // Second pass.
    long tab = 0, page = 0, runW = 0, runH = 0;
    std::optional<Group> open;
    Box box;
    // Needs an open group, since open is dereferenced; the callers test this. The box is not
    // cleared here but when the next group opens.
    auto closeGroup = [&](long last) {
        if (box.minX == LONG_MAX) box.minX = box.minY = 0;
        Group g = GroupFrame(box.minX, box.minY, box.maxX, box.maxY);
        g.from = open->from;
        g.page = open->page;
        g.caption = open->caption;
        g.to = last;
        res.groups.push_back(g);
        open.reset();
    };
    // Books the running extents to the current page. The content size follows the largest page, as
    // all pages share one area. Before the first page there is nothing to store.
    auto storePage = [&] {
        if (page < 1) return;
        res.pages[size_t(page)].width = runW;
        res.pages[size_t(page)].height = runH;
        res.contentWidth = std::max(res.contentWidth, runW);
        res.contentHeight = std::max(res.contentHeight, runH);
    };
    // The right edge of the last function button on each row of a page or framed group: a field
    // after it on that row that the definition puts further left (a date's shown form widened
    // its field) moves right past it, so that the button is never covered.
    std::map<std::tuple<long, long, long>, long> zeilenEnde;
    auto raise = [&](long right, long bottom) {
        runW = std::max(runW, right);
        runH = std::max(runH, bottom);
    };

    for (long i = 1; i <= count; ++i) {
        const TLIO& io = *felder[i - 1];
        Field& f = res.fields[size_t(i)];
        // The first field starts page 1 even without the flag, so a mask with fields has at least
        // one page.
        const bool pageStart = i == 1 || (io.Flags & kPageStart);
        if (pageStart) {
            // A page start closes a group left open on the page before.
            if (open) closeGroup(i - 1);
            // Must run before the page number moves on, because the extents still belong to the
            // page just finished.
            storePage();
            ++page;
            Page p;
            p.caption = PageCaption(io.Param(3));
            if (p.caption.isEmpty()) p.caption = QStringLiteral("Seite ") + QString::number(page);
            res.pages.push_back(p);
            runW = runH = 0;
        }
        f.page = page;
        // With a group already open the same flag means its end, which is handled after the field
        // has been placed and counted in the box.
        if ((io.Flags & kGroup) && !open) {
            Group g;
            g.from = i;
            g.page = page;
            g.caption = GroupCaption(io.Param(3));
            open = g;
            box = Box();
        }
        if (open) f.group = open->from;
        // Only types 22, 38 and 86 (memo, chain and extra fields) can have the button replace the
        // entry.
        f.markerOnButton = (io.Flags & 1) && (io.Typ == 22 || io.Typ == 38 || io.Typ == 86);

        QString caption = io.Caption, help = io.Hilfe;
        modMain::ExpandText(caption);
        modMain::ExpandText(help);
        const qsizetype sep = help.indexOf(Env().ListSep());
        f.caption = caption;
        f.tooltip = sep < 0 ? help : help.left(sep);
        f.cue = sep < 0 ? QString() : help.mid(sep + 1);
        // The access-key sign takes no room on screen: a five-character caption containing it
        // counts 4. One sign at most is taken off.
        f.n = caption.size() - (caption.contains(Env().AccelChar()) ? 1 : 0);
        f.w = DisplayWidth(io.Param(6));
        f.entryTip = f.tooltip;
        const long r = io.Zeile - minRow, c = io.Spalte - minCol;
        auto widen = [&](const Rect& rc) {
            if (open) box.Add(rc);
        };

        // A working copy: the rich-text branch sets it to 254 so that the code below lays out a
        // hidden entry field, while io.Typ keeps the definition's value.
        long typ = io.Typ;
        if (io.Typ & 0x100) {
            f.kind = Kind::RichText;
            res.rtfField = i;
            if (!caption.isEmpty()) {
                f.rtfLabel = {c * u.columnUnit + (u.edgeX + 1) * u.tppx, r * lh + u.edgeY * u.tppy + 60, 0, 0};
                f.rtfLabelTab = tab++;
            }
            f.rtfTab = tab++;
            // The low four bits of the flags give the number of lines, at least one. Three lines
            // at the default units make a box of 3 * 315 - 15 = 930 high.
            const long lines = std::max(1L, io.Flags & 15);
            f.rtf = {(c + f.n) * u.columnUnit, r * lh + 60,
                     f.w > 0 ? (f.w - 1) * u.columnUnit + u.wideUnit + 6 * u.tppx : u.rtfWidth, lines * lh - u.tppy};
            raise(f.rtf.right(), f.rtf.bottom());
            f.rtfLocked = (io.Typ & 8) != 0;
            widen(f.rtf);
            typ = 254;
        } else if ((io.Typ & 0x77) == 0x46) {
            // The mask 0x77 leaves out bit 8, so a locked check box is still recognised and that
            // bit only disables it.
            f.kind = Kind::Check;
            f.checkEnabled = (io.Typ & 8) == 0;
            f.tabIndex = tab++;
            f.check = {c * u.columnUnit + 50, r * lh + 60, (f.n + 1) * u.columnUnit, u.checkHeight};
            const QString t = io.Inhalt.toUpper();
            // Empty, "N" and "0" mean unchecked, in either case of the letter; other content means
            // checked.
            f.checked = !(t.isEmpty() || t == QLatin1String("N") || t == QLatin1String("0"));
            raise(f.check.right(), f.check.bottom());
            widen(f.check);
            // Repeated here because the continue skips the same test at the end of the loop. The
            // comparison with open->from keeps the opening field, which carries the flag too, from
            // closing its group at once.
            if (open && i > open->from && ((io.Flags & kGroup) || i == count)) closeGroup(i);
            continue;
        }

        // Entry field.
        f.tabIndex = tab++;
        long length = io.Laenge;
        f.tlTyp = typ & 7;
        if (typ < 254) {
            if (f.tlTyp < 4 && (io.Flags & 7) > 0) f.textSwitch = true;
            else if (f.tlTyp == 6) {
                length = 6;
                f.locked = true;
            }
        }
        if (typ >= 254) f.tlTyp = 0;
        if (typ & 0x20) f.subType = 1;
        // In a read-only mask the fields are locked but keep their tab stop; otherwise a locked
        // field is left out of the tab order.
        if ((typ & 8) || length == 0 || readOnly) {
            f.locked = true;
            if (!readOnly) f.tabStop = false;
        }
        f.visible = io.Zeile != 0;
        if (typ == 255) {
            f.displayChar = QStringLiteral("*");
            f.enabled = false;
        } else if (typ == 254) {
            f.visible = false;
            f.tabStop = false;
        } else if (!f.locked && res.pages[size_t(page)].focusField == 0) {
            // The page's first unlocked entry field takes the focus. Check boxes never get here,
            // and in a read-only mask the value stays 0.
            res.pages[size_t(page)].focusField = i;
        }
        f.entry = {c * u.columnUnit, r * lh + 60, 0, u.templateHeight};
        const std::tuple<long, long, long> zeile{page, f.group, r};
        const bool aufZeile = io.Zeile != 0 && typ < 254;
        // A row's last button ending at 1500 moves a field defined at 1400 to 1560. This comes
        // before the field's button and extents are worked out, so they follow the shift.
        if (aufZeile)
            if (const auto vor = zeilenEnde.find(zeile); vor != zeilenEnde.end() && f.entry.left < vor->second + 60)
                f.entry.left = vor->second + 60;
        long w = f.w == 0 ? length : f.w;
        // A date shows ten characters (dd.mm.yyyy) though eight are stored: its field is as wide
        // as that, whatever narrower width the definition gives.
        if (length > 0 && typ < 254 && w > 0) {
            const Feldform form = Feldform::VonDefinition(typ, io.Flags, length);
            if (form.IstDatum() || form.IstZeit()) w = std::max(w, long(form.Anzeigebreite()));
        }
        // A field without length is a mere title: just as wide as its caption, and disabled.
        if (length == 0) {
            f.entry.width = f.n * u.columnUnit;
            f.titleWidth = f.entry.width;
            f.enabled = false;
        } else {
            const long cols = w < 0 ? 2 : w;
            // Caption and content share one control. One column is reckoned at the width of "W",
            // the others at that of "N", plus six pixels: a caption of 5 and a width of 10 give 14
            // * 90 + 150 + 90 = 1500. A negative width counts as two columns.
            f.entry.width = (f.n + cols - 1) * u.columnUnit + u.wideUnit + 6 * u.tppx;
            f.titleWidth = f.n * u.columnUnit;
        }
        f.maxLength = length;
        f.decimals = io.Flags & 7;
        widen(f.entry);
        f.text = io.Inhalt;
        if (f.tlTyp == 5 && f.decimals > 0) {
            const qsizetype dot = f.text.indexOf(QLatin1Char('.'));
            if (dot >= 0) f.text.replace(dot, 1, Env().DecimalSep());
        }
        long occupied = f.entry.width;
        // A button is wanted for a date without decimals, for the memo, chain and extra-field
        // types, and wherever parameter 1, 2, 4 or 8 is filled. If only parameter 8 is,
        // SetUpButton ends at the launcher.
        const bool asks = (f.tlTyp == 7 && f.decimals == 0) || typ == 38 || typ == 22 || typ == 86 ||
                          !io.Param(8).isEmpty() || !io.Param(1).isEmpty() || !io.Param(2).isEmpty() ||
                          !io.Param(4).isEmpty();
        if (io.Zeile != 0 && typ < 254 && asks) {
            SetUpButton(f, io, u, res.memoFields, res.chainFields, i);
            // The entry is hidden behind the button in this case, so the button's width counts for
            // the page instead.
            if (f.markerOnButton) occupied = f.buttonRect.width;
            widen(f.buttonRect);
        }
        if (io.Zeile != 0 && typ != 254) raise(f.entry.left + occupied + f.extraWidth, f.entry.bottom());
        if (aufZeile && f.button != Button::None && !f.markerOnButton)
            zeilenEnde[zeile] = std::max(zeilenEnde[zeile], f.buttonRect.right());
        // The hidden entry field only serves as the anchor: a picture one line high and wide
        // stands at its place and the text line follows to its right.
        if (typ == 8 && length == 0 && f.n == 0) {
            f.info = true;
            f.visible = false;
            f.picture = {f.entry.left, f.entry.top, lh, lh};
            const long lines = io.Flags & 7;
            // The picture's width comes off the text line. Ten columns leave 900 - 315 = 585, and
            // a missing width counts as five columns.
            f.infoLine = {f.entry.left + lh, f.entry.top, u.columnUnit * (f.w < 1 ? 5 : f.w) - lh,
                          (lines > 0 ? lines * lh : lh) - 2 * u.tppy};
            // The list begins with a 0 element, so the first info field has index 1.
            res.infoFields.push_back(i);
            widen(f.infoLine);
            // The picture and a text line of several lines reach below the hidden entry field:
            // they count for the page, so that the window shows them whole.
            if (io.Zeile != 0) {
                raise(f.picture.right(), f.picture.bottom());
                raise(f.infoLine.right(), f.infoLine.bottom());
            }
        }
        SetUpRule(f, io);

        if (open && i > open->from && ((io.Flags & kGroup) || i == count)) closeGroup(i);
    }
    // The mask's end closes a group its last field opened.
    if (open) closeGroup(count);
    // The last page has no page start after it and would otherwise keep a size of 0.
    storePage();
    // Caps the page content at 80 columns and 20 lines. Record buttons, tab strip and button row
    // are added afterwards and come on top of the cap.
    res.contentWidth = std::min(res.contentWidth, 80 * u.columnUnit);
    res.contentHeight = std::min(res.contentHeight, 20 * lh + 60);

    // Record option buttons.
    res.recordWidth = recordWidth < 1 ? u.optWidth : recordWidth;
    long x = 0;
    long rowsMax = 0;
    if (records) {
        long rows = 0;
        res.records.resize(1);
        for (const QString& entry : *records) {
            RecordButton b;
            QString s = entry;
            // A text such as "#255#Name" sets the colour 255 and leaves "Name". The prefix has to
            // go first, because the new-column separator is looked for at the start of what
            // remains. Without a second # the text stays as it is.
            if (s.startsWith(QLatin1Char('#'))) {
                const qsizetype k = s.indexOf(QLatin1Char('#'), 1);
                if (k > 0) {
                    b.foreColor = DataFromDB::Val(s.mid(1, k - 1));
                    s = s.mid(k + 1);
                }
            }
            if (s.startsWith(Env().ListSep())) {
                s = s.mid(1);
                x += res.recordWidth;
                rows = 0;
                b.newColumn = true;
            }
            // Finds the tallest column, since all the buttons share one height.
            rowsMax = std::max(rowsMax, ++rows);
            const qsizetype h = s.indexOf(Env().HelpSep());
            b.caption = h < 0 ? s : s.left(h);
            if (h >= 0) b.tooltip = s.mid(h + 1);
            b.rect = {x, 0, res.recordWidth, 0};
            res.records.push_back(b);
        }
        res.tabStripLeft = x + res.recordWidth;
        res.contentWidth += x + res.recordWidth;
    }
    res.tabStripLeft += u.tabLeft;
    long buttonHeight = 0;
    // Whole pixels only: 6360 twips over 7 rows give 908, rounded down to 900 at 15 twips per
    // pixel. Taken before the tab strip and button row add to the height.
    if (rowsMax > 0) buttonHeight = ((res.contentHeight / rowsMax) / u.tppy) * u.tppy;

    // Page frame.
    res.tabsVisible = res.Seiten() > 1;
    if (res.tabsVisible) {
        res.pageAreaTop = u.tabClientTop;
        res.contentHeight += u.tabExtraHeight + 60;
        res.contentWidth += u.tabExtraWidth;
    }
    if (res.records.size() > 1) {
        // The tops are set in this second loop because pageAreaTop is known only now. Each new
        // column starts again at that top.
        buttonHeight = std::min(buttonHeight, 1200L);
        long y = res.pageAreaTop;
        for (size_t k = 1; k < res.records.size(); ++k) {
            RecordButton& b = res.records[k];
            if (b.newColumn) y = res.pageAreaTop;
            b.rect.top = y;
            b.rect.height = buttonHeight;
            y += buttonHeight;
        }
    }

    // Button row.
    res.buttonTop = res.contentHeight + 60;
    if (u.buttonsRight) {
        res.contentHeight = res.buttonTop + u.statusHeight;
        res.contentWidth += u.buttonWidth + 120;
    } else {
        res.contentHeight = res.buttonTop + u.buttonHeight + 60 + u.statusHeight;
        // The right edge of the last button in the row: with the default units 1335 + 1215 = 2550,
        // or 60 + 1215 = 1275 when the mask is read-only.
        const long cancelRight = (readOnly ? u.saveLeft : u.cancelLeft) + u.buttonWidth;
        res.contentWidth = std::max(res.contentWidth, cancelRight) + 60;
    }
    return res;
}

// Button 1 stands at the bottom right in both arrangements. The other buttons form a column on the
// right or a row running left from it, and the tab strip takes the room that is left.
ResizeOutput Resize(const ResizeInput& in) {
    ResizeOutput out;
    // Buttons 0 and 1 are written below in any case, so there must be two elements even if fewer
    // are asked for.
    const long n = std::max(2L, in.buttons);
    out.buttons.resize(size_t(n));
    const long b = in.buttonWidth;
    Rect& b1 = out.buttons[1];
    b1 = {in.clientWidth - b - 60, in.clientHeight - in.statusHeight - 60 - in.buttonHeight, b, in.buttonHeight};
    long h = 0, r = 0;
    if (in.buttonsRight) {
        Rect& b0 = out.buttons[0];
        b0.left = in.clientWidth - b - 60;
        // With a single page the column starts at the top of the client area; with several it
        // starts below the first row of tabs.
        b0.top = in.seiten <= 1 ? in.scaleTop + 60 : in.tabTop + in.firstTabHeight;
        const long step = in.button0Height + 60;
        // Only left and top are answered for these buttons; width and height stay 0 and are not
        // sizes to apply.
        for (long k = 2; k < n; ++k) out.buttons[size_t(k)] = {b0.left, b0.top + (k - 1) * step, 0, 0};
        h = in.clientHeight - in.statusHeight - 60;
        r = b + 120;
    } else {
        Rect& b0 = out.buttons[0];
        // If button 1 is not the cancel button, button 0 takes over its place and the further
        // buttons line up to the left from there.
        b0.left = in.cancelIsButton1 ? b1.left - b - 60 : b1.left;
        b0.top = b1.top;
        long prev = b0.left;
        for (long k = 2; k < n; ++k) {
            prev -= b + 60;
            out.buttons[size_t(k)] = {prev, b1.top, 0, 0};
        }
        h = b1.top - 60;
        r = 0;
    }
    out.tabStrip.left = in.tabLeft;
    out.tabStrip.top = in.tabTop;
    // r is the room held back for a button column on the right, 0 for a row at the bottom. The
    // right margin equals option1Left beside record buttons and tabLeft without them.
    out.tabStrip.width = in.hasRecords ? in.clientWidth - in.tabLeft - in.option1Left - r : in.clientWidth - 2 * in.tabLeft - r;
    out.tabStrip.height = h;
    if (in.seiten <= 1) out.container = out.tabStrip;
    else
        out.container = {in.tabLeft + in.tabClientInset.left, in.tabTop + in.tabClientInset.top,
                         out.tabStrip.width - in.tabClientInset.width, out.tabStrip.height - in.tabClientInset.height};
    return out;
}

}  // namespace MaskLayout
