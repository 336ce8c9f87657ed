#include "databases/UebergabeSeiten.h"

#include <gtest/gtest.h>

TEST(UebergabeSeiten, FieldsAreSpreadOverPagesOfFourteen) {
    struct Fall {
        long felder;
        long schritte;
        std::vector<long> jeSeite;  // pages 2..schritte
    };
    const Fall faelle[] = {
        {0, 2, {0}},        {1, 2, {1}},          {13, 2, {13}},     {14, 2, {14}},
        {27, 2, {27}},      {28, 3, {14, 14}},    {29, 3, {14, 15}}, {42, 4, {14, 14, 14}},
    };
    // The wizard holds 100 pages: 1,399 fields fit, 1,400 do not.
    EXPECT_EQ(UebergabeSeiten::Schritte(1399), UebergabeSeiten::kMaxSchritte);
    EXPECT_GT(UebergabeSeiten::Schritte(1400), UebergabeSeiten::kMaxSchritte);
    for (const Fall& f : faelle) {
        EXPECT_EQ(UebergabeSeiten::Schritte(f.felder), f.schritte) << f.felder;
        std::vector<long> jeSeite;
        for (long p = 2; p <= f.schritte; ++p) jeSeite.push_back(UebergabeSeiten::FelderAufSeite(f.felder, p));
        EXPECT_EQ(jeSeite, f.jeSeite) << f.felder;
    }
    EXPECT_EQ(UebergabeSeiten::FeldNummer(2, 1), 1);
    EXPECT_EQ(UebergabeSeiten::FeldNummer(3, 15), 29);
}

TEST(UebergabeSeiten, DefinitionFilesWrittenAndRead) {
    EXPECT_EQ(UebergabeSeiten::DefText({0, 1, 0, 1, 1}, 4), QByteArray("1\r\n0\r\n1\r\n1\r\n"));
    EXPECT_EQ(UebergabeSeiten::DefText({0, 1}, 3), QByteArray("1\r\n0\r\n0\r\n"));

    // A shorter file leaves the higher entries as they were; a longer one is cut; a line
    // without a number gives 0, a fraction is rounded.
    std::vector<long> def = {0, 0, 0, 0, 5, 5};
    UebergabeSeiten::DefLesen("1\r\nx\r\n2,6\r\n", def);
    EXPECT_EQ(def, (std::vector<long>{0, 1, 0, 3, 5, 5}));
    UebergabeSeiten::DefLesen("0\n1\n1\n1\n0\n1\n1\n1\n", def);
    EXPECT_EQ(def, (std::vector<long>{0, 0, 1, 1, 1, 0}));
}
