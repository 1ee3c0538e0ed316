#pragma once

#include <QColor>
#include <QString>

// Which tool the next annotation stroke takes, and the pen's and the highlighter's colour, width and opacity. One
// set lives for the whole run and is never stored, so every launch starts from these values; the drawing view and
// the pen and highlighter panels share it. Main thread only.
struct AnnotationSettings {
    // "pen" or "highlighter".
    QString annotationTool = QStringLiteral("pen");
    int penColorIndex = 4;
    int highlighterColorIndex = 4;
    double highlighterAlpha = 0.4;
    double penWidth = 6.0;
    double highlighterWidth = 41.0;

    bool isHighlighter() const { return annotationTool == QLatin1String("highlighter"); }

    // The colour table, by index 1 (blue) to 6 (white); any other index is red. The pen's colours are opaque.
    static QColor penColor(int index);
    static QColor highlighterColor(int index, double alpha);

    // The run's one set.
    static AnnotationSettings& shared();
};
