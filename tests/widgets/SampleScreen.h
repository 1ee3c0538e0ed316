/*
 * Builds a fixed, plain screen, a title over six labelled tiles, that gives overlays and alerts
 * something realistic to cover.
 */
#pragma once

#include "widgets/WidgetStyle.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

// A stand-in for a screen of the application (a title over a grid of camera cards), to show overlays and alerts on.
inline QWidget* makeSampleScreen()
{
    // The widget has no parent, so it belongs to the caller until it is handed on, for example to
    // setCentralWidget. The layout makes the title and tiles its children.
    auto* content = new QWidget();
    content->setObjectName("content");
    // The name in the selector keeps the background from being applied to the labels inside.
    content->setStyleSheet("#content { background: rgb(246, 246, 250); }");
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(32, 24, 32, 24);
    auto* title = new QLabel("Cameras");
    title->setFont(WidgetStyle::font(26, QFont::Bold));
    title->setStyleSheet("color: rgb(12, 0, 51);");
    layout->addWidget(title);
    auto* grid = new QGridLayout();
    grid->setSpacing(18);
    const char* names[] = {"Classroom 1", "Classroom 2", "Lab", "Library", "Hall", "Office"};
    for (int i = 0; i < 6; ++i) {
        auto* tile = new QLabel(names[i]);
        tile->setAlignment(Qt::AlignBottom | Qt::AlignLeft);
        tile->setMinimumSize(260, 170);
        tile->setFont(WidgetStyle::font(15, QFont::DemiBold));
        tile->setStyleSheet("background: white; border: 1px solid rgb(173, 189, 204); border-radius: 7px; padding: 12px;"
                            " color: rgb(60, 38, 140);");
        // Three tiles to a row: index 4 lands in row 1, column 1.
        grid->addWidget(tile, i / 3, i % 3);
    }
    layout->addLayout(grid);
    // The stretch takes up spare height, so the tiles stay at the top.
    layout->addStretch(1);
    return content;
}
