/*
 * Sets the main window's title, object name and first size, with a centred label as its initial
 * content.
 */
#include "MainWindow.h"

#include <QLabel>

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Velmo"));
    setObjectName(QStringLiteral("MainWindow"));
    resize(1280, 800);
    auto* placeholder = new QLabel(tr("Velmo"), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
}
