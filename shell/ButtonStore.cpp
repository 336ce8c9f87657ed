/*
 * Keeps a numbered set of definitions as registry values of the current user, all under m_fullKey.
 * The count is a value of its own: Write and Delete leave it alone, so a caller that adds a
 * definition must also call SetCount.
 */
#include "shell/ButtonStore.h"

#include "platform/base/NumberText.h"
#include "platform/base/Registry.h"
#include "platform/base/TLPath.h"
#include "platform/storage/ControlTld.h"
#include "platform/storage/DbLog.h"
#include "platform/widgets/clsCommon.h"
#include "platform/widgets/rtf/RtfReader.h"
#include "platform/widgets/rtf/RtfWriter.h"

namespace {
QString Name(long i) { return QStringLiteral("B") + QString::number(i); }
}  // namespace

ButtonStore::ButtonStore(const QString& regKey) : m_fullKey(Common().MakePath(QStringLiteral("DEDovuz"), regKey)) {}

QString ButtonStore::CountText() const { return Common().RegRead(RegRoot::CurrentUser, m_fullKey, QStringLiteral("Buttons")); }
long ButtonStore::Count() const { return NumberText::RoundedVal(CountText()); }
bool ButtonStore::SetCount(long n) { return Common().RegWrite(RegRoot::CurrentUser, m_fullKey, QStringLiteral("Buttons"), QString::number(n)); }
QString ButtonStore::Read(long i) const { return Common().RegRead(RegRoot::CurrentUser, m_fullKey, Name(i)); }
bool ButtonStore::Write(long i, const QString& text) { return Common().RegWrite(RegRoot::CurrentUser, m_fullKey, Name(i), text); }
bool ButtonStore::Delete(long i) { return Common().RegDelete(RegRoot::CurrentUser, m_fullKey, Name(i)); }

bool ButtonStore::Swap(long a, long b) {
    // Held before the first write replaces it.
    const QString other = Read(b);
    return Write(b, Read(a)) && Write(a, other);
}

bool ButtonStore::RemoveAt(long k, long n) {
    // Going upwards, each value is read before it is overwritten. For k = 2 and n = 4, B3 moves to
    // B2 and B4 to B3, then B4 is deleted and the count becomes 3. For k = n nothing moves.
    for (long i = k; i <= n - 1; ++i)
        if (!Write(i, Read(i + 1))) return false;
    // The count is lowered last, so a failure before that leaves it at n.
    return Delete(n) && SetCount(n - 1);
}
