#pragma once
// The widths of single-line texts in the fonts of a print job, measured on the print device.
// Each font's metrics are made once per job, with the widths of the texts measured in it: a
// list prints thousands of cells in one font between the page headers' fonts. In a font whose
// characters are all as wide as one another and that neither kerns nor joins them, a line of
// such characters is as wide as their count times that width: it is not shaped to be measured.
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class TextWidths {
public:
    // One font's metrics and the widths measured in it.
    class Font {
    public:
        explicit Font(const QFont& font);
        const QFont& font() const { return m_font; }
        const QFontMetricsF& metrics() const { return m_metrics; }
        // The advance width of one line of text.
        double Width(const QString& line);
        // The width of every character that a line may hold to be measured by count; 0 when
        // the font's lines are shaped.
        double Cell() const { return m_cell; }

    private:
        QFont m_font;
        QFontMetricsF m_metrics;
        double m_cell = 0;
        QHash<QString, double> m_widths;
    };

    // The metrics of font, made at its first use.
    Font& For(const QFont& font);

    // The width of each character a line may hold to be measured by its count in the font
    // with these metrics, or 0 when its lines must be shaped.
    static double CellWidth(const QFont& font, const QFontMetricsF& metrics);

private:
    std::vector<std::unique_ptr<Font>> m_fonts;
    Font* m_last = nullptr;
};
