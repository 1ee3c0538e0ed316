#pragma once

#include <QMainWindow>

// The application's main window; its content is the home window.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};
