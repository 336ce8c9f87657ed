/*
 * Checks clsStartObjects, a queue of program numbers with their arguments and a waiting flag,
 * counted from 1. The tests fill it with Add and compare the order, the answers of Remove and what
 * is read outside the range.
 */
#include "core/clsStartObjects.h"

#include <QSharedPointer>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

QList<long> Order(const clsStartObjects& q) {
    QList<long> ids;
    for (long i = 1; i <= q.Count(); ++i) ids << q.ProgID(i);
    return ids;
}

// Add answers the position of the new entry. With the last argument True it goes to the front: 1,
// then 2 in front, then 3 in front gives 3, 2, 1, and the arguments move along.
TEST(StartObjects, AppendsInOrderAndPutsFirstEntriesInFront) {
    clsStartObjects q;
    EXPECT_EQ(q.Add(10, QString(), false, false), 1);
    EXPECT_EQ(q.Add(20, QString(), false, false), 2);
    EXPECT_EQ(q.Add(30, QString(), false, false), 3);
    EXPECT_EQ(Order(q), (QList<long>{10, 20, 30}));

    clsStartObjects f;
    f.Add(1, QStringLiteral("A"), false, false);
    f.Add(2, QStringLiteral("B"), false, true);
    EXPECT_EQ(f.Add(3, QStringLiteral("C"), false, true), 1);
    EXPECT_EQ(Order(f), (QList<long>{3, 2, 1}));
    EXPECT_EQ(f.Args(1).toString(), QStringLiteral("C"));
    EXPECT_EQ(f.Args(3).toString(), QStringLiteral("A"));
}

TEST(StartObjects, RemoveAndOutOfRangeAccess) {
    clsStartObjects q;
    q.Add(68, QStringLiteral("/Start"), true, true);
    EXPECT_FALSE(q.Remove(0));
    EXPECT_FALSE(q.Remove(2));
    EXPECT_EQ(q.Count(), 1);
    // The only entry is taken out, yet the answer is False; the count shows the removal.
    EXPECT_FALSE(q.Remove(1));
    EXPECT_EQ(q.Count(), 0);
    EXPECT_EQ(q.ProgID(0), 0);
    EXPECT_FALSE(q.Waiting(0));
    EXPECT_FALSE(q.Args(0).isValid());

    q.Add(1, {}, false, false);
    q.Add(2, {}, true, false);
    q.Add(3, {}, false, false);
    q.Remove(2);
    EXPECT_EQ(Order(q), (QList<long>{1, 3}));
    // The entry behind the removed one has moved up, so position 2 now has the flag of 3.
    EXPECT_FALSE(q.Waiting(2));
    q.Clear();
    EXPECT_EQ(q.Count(), 0);
}

// The list changed after Add is seen through the shared pointer, while the changed text leaves the
// queued one as it was.
TEST(StartObjects, ObjectsAreHeldByReferenceValuesAsCopies) {
    clsStartObjects q;
    auto dict = QSharedPointer<QStringList>::create(QStringList{QStringLiteral("a")});
    QString text = QStringLiteral("/X:1");
    q.Add(100, QVariant::fromValue(dict), false, false);
    q.Add(101, text, false, false);
    dict->append(QStringLiteral("b"));
    text = QStringLiteral("changed");
    EXPECT_EQ(*q.Args(1).value<QSharedPointer<QStringList>>(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(q.Args(2).toString(), QStringLiteral("/X:1"));
}

}  // namespace
